// "Secretariat-Registratura": the registry of incoming documents, newest
// first, filtered by sender and found by number, with the current document's
// details, its scanned PDF and its hand-overs to departments. Documents and
// hand-overs are added and changed through their dialogs, deleted here, and
// the document sheet is printed from the hand-overs' toolbar. Editing needs
// the right M15.
#pragma once

#include "platform/ui/kalvorform.h"

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace kalvor::ui
{
class DataControl;
class DataGrid;
class DateEdit;
class FindBox;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::view
{
class PdfView;
}

namespace kalvor::documents
{

// The document list's statement, all senders.
inline const QString kDocumentList = QStringLiteral("SELECT * FROM Documente ORDER BY DataInreg DESC,NrInreg DESC");

// For tests: runs between the two statements of a document's delete; a throw
// there must leave both tables as they were. Empty: no seam.
void SetDocumentDeleteSeam(std::function<void()> seam);

class frmRegistratura : public ui::KalvorForm
{
    Q_OBJECT
public:
    enum Button { btnAdauga = 1, btnModifica = 2, btnSterge = 3, btnImprimare = 5 };

    frmRegistratura();

    ui::ToolBar* ctToolBar1;
    QLineEdit* txtCaut;
    QToolButton* cmdCaut;
    QToolButton* cmdRefresh;
    QLineEdit* txtFind;
    ui::DataGrid* msGrid;
    QLabel* lblTitlu;
    // 0 NrInreg, 1 EXPEDITOR, 2 CONTINUT, 3 OBSERVATII (the scanned file).
    std::array<QLineEdit*, 4> txtDate{};
    ui::DateEdit* txtData;
    QToolButton* cmdViewScan;
    QCheckBox* chkView;
    view::PdfView* Viewer;
    ui::DataGrid* msDataGrid;
    ui::ToolBar* ctToolBar2;
    // The documents (a dynaset the entry dialog writes through).
    ui::DataControl* DataControl;
    // The current document's hand-overs (the hand-over dialog writes through it).
    ui::DataControl* Data;
    // The document sheet's rows.
    ui::DataControl* DataRaport;

    // The user's right M15.
    bool verificaLOG() const;
    void ActiveazaButoane();
    // Shows the current document's details and, with chkView ticked, its file.
    void AfiseazaDocument();
    // Whether a document is current.
    bool HasDocument() const;

    void Toolbar1Click(int button);
    void Toolbar2Click(int button);
    void cmdCaut_Click();
    void cmdRefresh_Click();
    void cmdViewScan_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    bool QueryUnload() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void documentChanged();
    void refreshList();
    void layOutDocuments();
    void layOutHandOvers();
    // The hand-over grid's colours by whether it has the focus.
    void showHandOverFocus(bool focused);
    void modifyDocument();
    void deleteDocument();
    void openHandOver(int mode);
    void deleteHandOver();
    void printSheet();
    bool noDocument(const QString& title, const QString& text);

    ui::FindBox* m_find = nullptr;
};

} // namespace kalvor::documents
