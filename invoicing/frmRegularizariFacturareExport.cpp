// The register's hand-over to the billing system: the Export button and
// exportDBF. A value that does not fit its field leaves that field blank (a
// month's hand-over is not held up by one row) and the user is told which;
// the file appears under its final name only once it is complete.
#include "invoicing/frmRegularizariFacturare.h"

#include "app/modDateNumber.h"
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "platform/dbf/clsDBF.h"
#include "platform/db/recordset.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbruntime.h"
#include "platform/sys/winpath.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/kalvorform.h"
#include "platform/ui/messagebox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace kalvor::invoicing
{

namespace
{

// Describes one column of the hand-over file and the row field it is filled from.
struct FileField {
    const char* name;
    char type; // 'N' or 'C'
    // For a number this counts the whole text, sign and decimal point included.
    int width;
    int decimals;
    const char* source; // the row's field
};

constexpr FileField kCod{"COD_ABON", 'N', 10, 0, "cod"};
constexpr FileField kPt{"PT", 'N', 3, 0, "pt"};
// Fifteen characters with six decimals leave eight places before the point, one of them taken by a
// minus sign.
constexpr FileField kDifA{"DIF_A", 'N', 15, 6, "dif_a"};
constexpr FileField kDifI{"DIF_I", 'N', 15, 6, "dif_i"};
constexpr FileField kLunaReg{"LUNAREG", 'N', 2, 0, "lunareg"};
constexpr FileField kZiv{"ZIV", 'C', 1, 0, "ziv"};
constexpr FileField kAg{"AG", 'C', 1, 0, "ag"};
constexpr FileField kPret{"PRET", 'N', 1, 0, "pret"};
constexpr FileField kSect{"SECT", 'N', 1, 0, "sector"};
constexpr FileField kInc{"CONSUM_INC", 'N', 15, 6, "consum_inc"};
constexpr FileField kApa{"CONSUM_APA", 'N', 15, 6, "consum_apa"};

// Ties a kind to its file prefix and columns.
struct FileKind {
    int kind;
    const char* prefix;
    // The order is that of the columns in the file and also of the values gathered for a row:
    // exportDBF matches the two by index.
    std::vector<FileField> fields;
};

const std::vector<FileKind>& FileKinds()
{
    static const std::vector<FileKind> kinds = {
        {rkRegAsoc, "rgA", {kCod, kPt, kDifA, kDifI, kLunaReg, kZiv, kAg, kPret, kSect}},
        {rkRegPriv, "rgP", {kCod, kPt, kDifA, kDifI, kLunaReg, kZiv, kAg, kPret, kSect}},
        {rkRegLoca, "rgL", {kCod, kPt, kLunaReg, kDifA, kDifI}},
        {rkRepAsoc, "rpA", {kCod, kPt, kInc, kApa, kSect}},
        {rkRepPriv, "rpP", {kCod, kPt, kInc, kApa, kSect}},
        {rkRepLoca, "rpL", {kCod, kApa, kInc}},
    };
    return kinds;
}

// This table is separate from the grid layouts, so a new kind needs an entry in both; without one
// here, exportClick answers that nothing is selected.
const FileKind* FindFileKind(int kind)
{
    for (const FileKind& k : FileKinds())
        if (k.kind == kind) return &k;
    return nullptr;
}

ExportWriteSeam& WriteSeam()
{
    // One seam for the whole program, empty unless SetExportWriteSeam fills it.
    static ExportWriteSeam seam;
    return seam;
}

// Why a value cannot go into its field, empty when it fits. Numbers are
// measured as the engine writes them: rounded to the decimals, with a point.
QString Misfit(const FileField& f, const Variant& v)
{
    // A blank value fits any field, as it is written blank anyway.
    if (v.isNull() || v.isEmpty()) return {};
    if (f.type == 'C') return {};
    double d = 0;
    bool ok = false;
    if (v.isNumeric()) {
        d = CDbl(v);
        ok = true;
    } else {
        // Numbers kept as text are accepted with spaces around them and a decimal point: " 12.5 "
        // passes, while "12,5" is reported as not a number.
        d = CStr(v).trimmed().toDouble(&ok);
    }
    if (!ok || !std::isfinite(d)) return QStringLiteral("valoarea \"%1\" nu este un numar").arg(CStr(v));
    const double scale = std::pow(10.0, f.decimals);
    // Rounding comes before measuring because it can add a digit: 9.6 in SECT, one character wide,
    // becomes 10 and no longer fits.
    const double rounded = std::round(d * scale) / scale;
    const QString text = QString::number(rounded, 'f', f.decimals);
    // In DIF_A, 12345678.5 becomes 12345678.500000, exactly 15 characters, and fits; 123456789.5
    // needs 16 and does not.
    if (text.size() > f.width)
        return QStringLiteral("valoarea %1 nu incape in %2 caractere").arg(text).arg(f.width);
    return {};
}

// Reads errno, so it must be called right after the failed call, before another one can overwrite
// it.
QString SystemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

void SetExportWriteSeam(ExportWriteSeam seam)
{
    WriteSeam() = std::move(seam);
}

QString HandOverFileName(int kind, int month, int year)
{
    const FileKind* k = FindFileKind(kind);
    // The month is checked because it is used to look up a name; an unusable kind or month gives
    // an empty name.
    if (!k || month < 1 || month > 12) return {};
    // Takes three letters of the month and two digits of the year, with a leading zero: 2007 gives
    // "07".
    return QString::fromLatin1(k->prefix) + MonthNameRo(std::int16_t(month), false).left(3) +
           QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0')) + QStringLiteral(".dbf");
}

void frmRegularizariFacturare::exportClick()
{
    if (!FindFileKind(m_kind)) {
        MsgBox(QStringLiteral("Nu ai selectat ce exporti"), vbCritical, QStringLiteral("Eroare export"));
        return;
    }
    const QString folder = ReadIniValue(QStringLiteral("Cale"), QStringLiteral("CaleExport")).trimmed();
    const QString name = HandOverFileName(m_kind, m_month, m_year);
    const QString text = QStringLiteral("Se exporta datele in ") + folder + u'\n' + QStringLiteral("pentru luna: ") +
                         MonthNameRo(m_month, false) + u' ' + QString::number(m_year) + u'\n' +
                         QStringLiteral("cu numele: ") + name + QStringLiteral("\n\n") +
                         QStringLiteral("Exportati datele?");
    if (ui::FormMsgBox(this, text, vbYesNo | vbDefaultButton2, QStringLiteral("Export in format *.dbf")) != vbYes)
        return;
    // The two parts are joined as they are, so the configured folder has to end with a separator.
    exportDBF(folder + name);
}

// Reads and checks the rows in memory, checks the target and asks before replacing it, builds a
// temporary file in two passes, then renames it. The target is not touched before that last step,
// so a failure or a refusal leaves an existing file as it was.
void frmRegularizariFacturare::exportDBF(const QString& numeDBF)
{
    ui::WaitCursor wait;
    const QString title = QStringLiteral("Eroare export");
    const FileKind* kind = FindFileKind(m_kind);
    db::Recordset rs = Data->Recordset();
    // Being at both ends at once is how an empty recordset shows itself.
    if (!kind || !rs || (rs.IsBOF() && rs.IsEOF())) {
        MsgBox(QStringLiteral("Nu exista date de exportat!"), vbExclamation, title);
        return;
    }
    auto fail = [&](const QString& reason) {
        MsgBox(QStringLiteral("Fisierul: ") + numeDBF + QStringLiteral("\nnu a fost scris.\n\n") + reason,
               vbCritical, title);
    };

    // Every value of every row; one that does not fit is written blank.
    std::vector<std::vector<Variant>> rows;
    // Collected now but shown after the file is in place, since misfits do not stop the export.
    QStringList blanks;
    rs.MoveFirst();
    while (!rs.IsEOF()) {
        std::vector<Variant> row;
        row.reserve(kind->fields.size());
        // Values are read by field name, so this does not depend on the stored order that the grid
        // and totals use.
        for (const FileField& f : kind->fields) {
            Variant v = rs.Fields(QString::fromLatin1(f.source)).Value();
            const QString why = Misfit(f, v);
            if (!why.isEmpty()) {
                // Names the subscriber by cod, a field that all six tables have.
                blanks << QStringLiteral("Abonatul cu codul %1, campul %2: %3.")
                              .arg(CStr(rs.Fields(QStringLiteral("cod")).Value()), QString::fromLatin1(f.name), why);
                v = Variant::Null();
            }
            row.push_back(v);
        }
        rows.push_back(std::move(row));
        rs.MoveNext();
    }

    // Qt and rename() work on the host path; numeDBF remains the form used in messages and for the
    // temporary name.
    const QString host = sys::MapPath(numeDBF);
    const QFileInfo target(host);
    if (!QFileInfo(target.absolutePath()).isDir()) {
        fail(QStringLiteral("Folderul de export nu exista: ") + target.absolutePath());
        return;
    }
    // Asked before anything is written, so refusing leaves nothing to undo.
    if (target.exists()) {
        const QString ask = QStringLiteral("Fisierul: ") + numeDBF + u'\n' + QStringLiteral("deja exista pe disc.") +
                            QStringLiteral("\n\n") + QStringLiteral("Doriti sa il suprascrieti?");
        if (MsgBox(ask, vbExclamation | vbYesNo | vbDefaultButton2, QStringLiteral("Export anulat")) != vbYes) return;
    }

    // Written whole under a temporary name beside the final one.
    const int cut = int(std::max(numeDBF.lastIndexOf(u'\\'), numeDBF.lastIndexOf(u'/'))) + 1;
    // The part up to the last separator is kept: "C:\export\rgAMar24.dbf" becomes
    // "C:\export\~rgAMar24.dbf". With no separator the cut is 0 and the mark goes in front.
    // Staying in the same folder lets the final rename be a plain replacement.
    const QString tempName = numeDBF.left(cut) + QStringLiteral("~") + numeDBF.mid(cut);
    const QString tempHost = sys::MapPath(tempName);
    // Clears what an interrupted export may have left under this name.
    QFile::remove(tempHost);
    // Used from here on instead of fail, because a half-written temporary file may now exist.
    auto abandon = [&](const QString& reason) {
        QFile::remove(tempHost);
        fail(reason);
    };

    {
        // The first pass writes just the structure; the block ends this object's life before the
        // file is opened again.
        clsDBF dbf;
        dbf.SetSilent(true);
        if (!dbf.CreateNewFile(tempName, clsDBF::xDBFType_FoxPro2x, clsDBF::xDBFCharsetDOS866, false)) {
            abandon(dbf.ErrorDescription().isEmpty() ? QStringLiteral("Fisierul nu poate fi creat in ") +
                                                           target.absolutePath()
                                                     : dbf.ErrorDescription());
            return;
        }
        // The columns must all be defined before SaveNewFile writes the structure.
        for (const FileField& f : kind->fields) {
            const QString type = f.type == 'N' ? QStringLiteral("Numeric") : QStringLiteral("Character");
            if (dbf.CreateField(QString::fromLatin1(f.name), 0, Variant(type), f.width, f.decimals) < 0) {
                // The reason is copied before closing, so that CloseFile cannot change it, and the
                // file is closed before abandon deletes it, as Windows refuses to delete an open
                // file.
                const QString why = dbf.ErrorDescription();
                dbf.CloseFile();
                abandon(why);
                return;
            }
        }
        if (!dbf.SaveNewFile()) {
            const QString why = dbf.ErrorDescription();
            dbf.CloseFile();
            abandon(why.isEmpty() ? QStringLiteral("Structura fisierului nu a putut fi scrisa.") : why);
            return;
        }
        dbf.CloseFile();
    }
    {
        clsDBF dbf;
        dbf.SetSilent(true);
        if (!dbf.OpenFile(tempName, 0, false)) {
            const QString why = dbf.ErrorDescription();
            abandon(why.isEmpty() ? QStringLiteral("Fisierul nu a putut fi deschis.") : why);
            return;
        }
        // With appends buffered, a write error may show up as late as the flush, so the result of
        // FlushAppends counts as much as the check after each record.
        dbf.SetAppendBuffering(true);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            dbf.AddNew();
            for (std::size_t i = 0; i < kind->fields.size(); ++i)
                dbf.SetFieldValue(Variant(QString::fromLatin1(kind->fields[i].name)), rows[r][i]);
            dbf.Update();
            // The first error stops the export: values that do not fit were blanked earlier, so
            // what fails here is the writing itself.
            QString why = dbf.ErrorDescription();
            // The seam is asked only when the real write reported no error.
            if (why.isEmpty() && WriteSeam() && !WriteSeam()(int(r)))
                why = QStringLiteral("Scrierea fisierului a esuat.");
            if (!why.isEmpty()) {
                dbf.CloseFile();
                abandon(why);
                return;
            }
        }
        // Must come before CloseFile and be checked before the rename, or an incomplete file could
        // replace the old one.
        const bool flushed = dbf.FlushAppends();
        const QString why = dbf.ErrorDescription();
        dbf.CloseFile();
        if (!flushed || !why.isEmpty()) {
            abandon(why.isEmpty() ? QStringLiteral("Scrierea fisierului a esuat.") : why);
            return;
        }
    }
    // rename() replaces the old file in one step: readers see the old one or
    // the new one, never a mix.
    if (std::rename(QFile::encodeName(tempHost).constData(), QFile::encodeName(host).constData()) != 0) {
        // Taken before abandon, whose file removal could change errno.
        const QString why = SystemReason();
        abandon(QStringLiteral("Fisierul nu a putut fi redenumit: ") + why);
        return;
    }
    if (!blanks.isEmpty()) {
        // Keeps the message to a readable size: with 23 blanked values, 20 are listed and the last
        // line says that 3 more exist.
        constexpr int kListed = 20;
        QString list = QStringList(blanks.mid(0, kListed)).join(u'\n');
        if (blanks.size() > kListed)
            list += QStringLiteral("\n... si inca %1 campuri.").arg(blanks.size() - kListed);
        MsgBox(QStringLiteral("Fisierul: ") + numeDBF + QStringLiteral("\na fost scris, dar aceste valori nu incap in "
                                                                     "campurile lor si au ramas goale:\n\n") +
                   list,
               vbExclamation, QStringLiteral("Export in format *.dbf"));
    }
}

} // namespace kalvor::invoicing
