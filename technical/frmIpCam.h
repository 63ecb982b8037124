// "Camere de supraveghere": the sites (PT/CT) that have surveillance cameras,
// with a find box, and the live streams of the chosen site's first two
// cameras side by side. Enter or a double-click on a site opens its cameras;
// the streams run until another site is opened or the window closes.
#pragma once

#include "platform/sys/variant.h"
#include "platform/ui/kalvorform.h"

#include <array>

class QLabel;
class QLineEdit;

namespace kalvor::ui
{
class DataControl;
class DataGrid;
class FindBox;
} // namespace kalvor::ui

namespace kalvor::technical
{

class StreamView;

class frmIpCam : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmIpCam();

    QLabel* lblTitlu;
    QLabel* imgCamera;
    QLineEdit* txtFind;
    ui::DataGrid* grid;
    std::array<QLabel*, 2> lblMesaj{};
    StreamView* axRtspClient1;
    StreamView* axRtspClient2;
    ui::DataControl* DataControl;
    ui::DataControl* DataCam;

    // The stream address of a camera row: "http://" user ":" password "@"
    // address ":" port and the rest, a Null column adding nothing.
    static QString StreamAddress(const Variant& user, const Variant& password, const Variant& address,
                                 const Variant& port, const Variant& rest);

protected:
    void Form_Load() override;
    bool QueryUnload() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void listLoaded();
    void rowChanged();
    void openCameras();
    // The current site's field as text; empty without a current site.
    QString currentField(const QString& name) const;

    ui::FindBox* m_find;
};

} // namespace kalvor::technical
