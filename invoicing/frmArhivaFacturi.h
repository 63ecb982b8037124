// "ArhivaFacturi": the online platform's PDF archive of one customer and one
// month (invoices, heating-aid documents, supplements) on the main server's
// share. Lists the month folder's matching files, shows the chosen one in
// the PDF view, prints it (right M25) and copies it into the export folder.
#pragma once

#include "platform/ui/kalvorform.h"

#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace kalvor::ui
{
class ComboBox;
class DataGrid;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::view
{
class PdfView;
}

namespace kalvor::invoicing
{

// The document kinds (optDoc).
enum DocKind : int { docFacturi = 0, docAjutoare = 1, docSupliment = 2 };

// The month folder of a kind: "\\host\facturi_ostrel\Downloads\yyyy\m\kind\",
// the month without a leading zero.
QString ArchiveFolder(const QString& host, const QString& year, const QString& month, int kind);
// The file pattern of a kind: the month in two digits, the code trimmed.
QString ArchivePattern(int kind, const QString& month, const QString& year, const QString& code);

// The toolbar's buttons, by position.
enum ArchiveButton : int {
    tbDescarca = 1,
    tbImprima = 2,
    tbMicsorare = 4,
    tbMarire = 5,
    tbToataPagina = 6,
    tbLatimePagina = 7,
    tbPaginaAnterioara = 9,
    tbPaginaUrmatoare = 10,
    tbCauta = 11,
};

class frmArhivaFacturi : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmArhivaFacturi();

    // Whether the user may print: right M25.
    bool verificaLOG() const;
    void ActiveazaButoane();

    // The handlers, public for the shell's tests as the controls are.
    void Form_Activate() override;
    void cmdCod_Click();
    void cmdCaut_Click();
    void msGrid_DblClick();
    void ToolBar_ButtonClick(int button);
    void txtPage_Enter();
    void txtZoom_Enter();

    QGroupBox* fraAbonat;
    QRadioButton* optTip[3];
    QLabel* lblCod;
    QLineEdit* txtCod;
    QToolButton* cmdCod;
    QToolButton* cmdCaut;
    QGroupBox* fraDoc;
    QRadioButton* optDoc[3];
    QGroupBox* fraLuna;
    ui::ComboBox* cmbLuna;
    QComboBox* cmbAnul;
    ui::DataGrid* msGrid;
    ui::ToolBar* ToolBar;
    view::PdfView* Viewer;
    QLineEdit* txtPage;
    QLabel* lblPage;
    QLineEdit* txtZoom;

    // The form's state: the chosen year and month, the folder of the last
    // listing, the last document loaded and the export folder.
    QString Anul, Luna;
    QString CaleFolder;
    QString CaleFisier, NumeFisier;
    QString CaleExport;

protected:
    void Form_Load() override;

private:
    int selectedDoc() const;
    void pageChanged();
    void showZoom();
    void copyDocument();
};

} // namespace kalvor::invoicing
