/*
 * Builds two staff reports, a workplace travel certificate and a personal-data consent
 * declaration, and hands them out as fresh objects or as shared instances. Each report class adds
 * its own named fields when its data starts, then fills them for each fetched row with sentences
 * composed from that row and the employer's details; the text boxes are bound to those fields by
 * name. Sentences and field names are matched by position alone, so both lists must change
 * together. The certificate sets no row source itself, while the declaration opens its own query
 * when a database path and SQL were set before it starts.
 */
#include "personnel/employerdocuments.h"

#include "app/modCNP.h"
#include "app/modDB.h"
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "app/modMain.h"
#include "app/modReport.h"
#include "personnel/staffstore.h"
#include "platform/report/recordsetsource.h"
#include "platform/report/shorthand.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/eventpump.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegularExpression>

namespace kalvor::personnel
{

using namespace report;
using namespace report::shorthand;

namespace
{

const char* const kNotice = "Document generat din evidenta de personal.";
const QString kCrLf = QStringLiteral("\r\n");

QString Text(const Variant& v)
{
    // Null and Empty both become an empty string before CStr is reached, so a blank column simply
    // adds nothing to a sentence.
    return v.isNull() || v.isEmpty() ? QString() : CStr(v);
}

// A neutral header picture and a drawn signature: ours, no emblem.
QImage HeaderPicture()
{
    // The pixel size keeps the proportions of imgAntet: 234 x 87 pixels at about 15 twips each
    // gives its 3515 x 1304 twips. Change one and the other must follow, or the shape no longer
    // matches its box.
    QImage image(234, 87, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 90, 150), 3));
    p.drawRoundedRect(QRectF(4, 4, 226, 79), 10, 10);
    p.setFont(QFont(QStringLiteral("Liberation Sans"), 14, QFont::Bold));
    p.drawText(QRectF(4, 4, 226, 79), Qt::AlignCenter, QStringLiteral("DEPLASARE\nLA SERVICIU"));
    return image;
}

QImage Signature()
{
    QImage image(132, 72, QImage::Format_ARGB32);
    // The background has to stay transparent: imgSemnatura starts at 11520 twips, inside the band
    // of lblFunctiaSemnatar (11395 to 11735), so an opaque picture could hide part of that label.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 40, 120), 2));
    QPainterPath path(QPointF(8, 50));
    path.cubicTo(30, 5, 40, 70, 60, 30);
    path.cubicTo(75, 5, 90, 65, 124, 20);
    p.drawPath(path);
    return image;
}

// Expects controls named lblName and lblNotice in the report. They are looked up when the footer
// prints, not when this is called. The handler is assigned, not added, so it takes the place of an
// earlier one on the same footer.
void PageFooterLabels(Report& r)
{
    r.pageFooter().onBeforePrint = [&r](Section&) {
        r.control(QStringLiteral("lblName")).text = QStringLiteral("Kalvor ") + AppVersion;
        r.control(QStringLiteral("lblNotice")).text = QString::fromLatin1(kNotice);
    };
}

// The certificate: CertificateTexts supplies the bound texts during the fetch, while the date, the
// signatory and the footnote are set by section handlers, because they do not come from bound
// detail fields.
class AdeverintaCOVID3 : public Report
{
public:
    AdeverintaCOVID3()
    {
        setObjectName(QStringLiteral("AdeverintaCOVID3"));
        setCaption(QStringLiteral("Adeverinta angajator"));
        QFont base(QStringLiteral("Arial"));
        base.setPointSize(13);
        setDefaultFont(base);
        detail().height = 13155;
        // Positions and sizes are in twips, as left, top, width, height. For a Txt row the eighth
        // entry names the bound field; for a Lbl row it is the caption. TextArt5 is printed
        // between TextArt2 and TextArt3 (top 5886 against 4525 and 6623), so the order on paper
        // differs from the order of the field list. The first paragraph ends at 2835 + 1520 =
        // 4355, which leaves 170 twips before the second.
        addControls(detail(), {
            {"imgAntet",          Pic, 7200,     0, 3515, 1304, "", ""},
            {"txtTitlu",          Txt,  567,  1644, 9638,  397, "", "TextTitlu", "", C},
            // Paragraph 1 holds five lines: the paragraphs under it stand 330
            // twips lower than the design's, in the room above the date.
            {"txtArt1",           Txt,   57,  2835, 10601, 1520, "", "TextArt1"},
            {"txtArt2",           Txt,   57,  4525, 10601, 1191, "", "TextArt2"},
            {"txtArt5",           Txt,   57,  5886, 9637,  340, "", "TextArt5"},
            {"txtArt3",           Txt,   57,  6623, 10601, 1190, "", "TextArt3"},
            {"txtArt4",           Txt,   57,  7870, 10601, 1190, "", "TextArt4"},
            {"txtData",           Txt,   57, 10205, 1077,  340, "", "TextData"},
            {"fldData",           Txt, 1191, 10205, 1644,  340, "", ""},
            {"txtReprezentant",   Txt, 5669, 10205, 2268,  340, "", "TextReprezentant"},
            {"txtNume",           Txt, 5669, 10602, 2268,  340, "", "TextNume"},
            {"txtPrenume",        Txt, 5669, 10998, 2268,  340, "", "TextPrenume"},
            {"txtFunctia",        Txt, 5669, 11395, 2268,  340, "", "TextFunctia"},
            {"txtSemnatura",      Txt, 5669, 11792, 2268,  340, "", "TextSemnatura"},
            // The signatory's names come from the options file: as wide as
            // the function under them, so a longer name is not cut.
            {"lblNumeSemnatar",   Lbl, 7937, 10602, 2381,  340, "", ""},
            {"lblPrenumeSemnatar", Lbl, 7937, 10998, 2381, 340, "", ""},
            {"lblFunctiaSemnatar", Lbl, 7937, 11395, 2381, 340, "", "Administrator"},
            {"imgSemnatura",      Pic, 7650, 11520, 1980, 1080, "", ""},
        });
        for (const char* n : {"txtArt1", "txtArt2", "txtArt3", "txtArt4"})
            control(QString::fromLatin1(n)).wordWrap = true;
        // 284 twips is about half a centimetre. With the detail (13155) and the footer (2505) the
        // height comes to 13155 + 2505 + 568 = 16228 twips, under the 16838 of an A4 sheet; growth
        // in any of them uses up the remaining 610.
        pageSetup().topMargin = pageSetup().bottomMargin = 284;
        control(QStringLiteral("imgAntet")).picture = HeaderPicture();
        control(QStringLiteral("imgSemnatura")).picture = Signature();
        pageFooter().height = 2505;
        addControls(pageFooter(), {
            {"txtSubsol", Txt,    0,  794, 10602, 1190, "Arial 10", "TextSubsol"},
            {"lblName",   Lbl,  113, 2324, 1134,  170, "Arial 7", ""},
            {"lblNotice", Lbl, 7597, 2324, 3118,  170, "Arial 6", "", "", R},
        });
        control(QStringLiteral("txtSubsol")).wordWrap = true;
        // Does the work of PageFooterLabels itself, because the footnote has to be written in the
        // same handler; calling that helper as well would replace this one and leave txtSubsol
        // unset.
        pageFooter().onBeforePrint = [this](Section&) {
            control(QStringLiteral("lblName")).text = QStringLiteral("Kalvor ") + AppVersion;
            control(QStringLiteral("lblNotice")).text = QString::fromLatin1(kNotice);
            control(QStringLiteral("txtSubsol")).value = m_subsol;
        };
        // The order must be that of the list CertificateTexts returns: entry 0 is the title, entry
        // 12 the footnote. Static storage lets the handlers below use the array after the
        // constructor has returned.
        static const char* const kFields[] = {"TextTitlu", "TextArt1", "TextArt2", "TextArt3", "TextArt4",
                                              "TextArt5", "TextReprezentant", "TextNume", "TextPrenume",
                                              "TextFunctia", "TextSemnatura", "TextData", "TextSubsol"};
        // The composed texts are not columns of the row source, so their fields have to exist
        // before the first fetch writes to them.
        onDataInitialize = [this] {
            for (const char* f : kFields)
                fields().add(QString::fromLatin1(f));
        };
        // Runs once per fetch. The composer reads the source columns through fields() and the
        // results go back into the added fields of the same row. At the end of the data there is
        // no row to read, so nothing is composed.
        onFetchData = [this](bool& eof) {
            if (eof) return;
            const QStringList texts =
                CertificateTexts([this](const char* f) { return fields()[QString::fromLatin1(f)]; }, Paragraph);
            // The bound is the number of texts, not of names, so a text added to CertificateTexts
            // needs its name in kFields too, or the index runs past the array.
            for (int i = 0; i < texts.size(); ++i)
                fields().set(QString::fromLatin1(kFields[i]), texts[i]);
        };
        detail().onFormat = [this](Section&) {
            control(QStringLiteral("fldData")).value = Today().toString(QStringLiteral("dd.MM.yyyy"));
            // The signatory of the options file as it reads at this print.
            const SupplierFirm firm = Supplier();
            control(QStringLiteral("lblNumeSemnatar")).text = firm.administratorSurname.toUpper();
            control(QStringLiteral("lblPrenumeSemnatar")).text = firm.administratorFirstName.toUpper();
            // Copied while this record's detail is being formatted, so the footer handler does not
            // depend on which row the fields hold by the time it prints.
            m_subsol = fields()[QStringLiteral("TextSubsol")];
        };
        connect(this, &Report::toolbarClick, this, [this](int tool) {
            // ExportReport is called only for the PDF button, and the confirmation appears only
            // when it answers true.
            if (tool == ToolPDF && ExportReport(*this, QStringLiteral("PDF"))) ConfirmReportExport();
        });
    }

private:
    Variant m_subsol; // the page's footnote, from its record
};

// The declaration: the same fill-by-position scheme as the certificate, but with seven texts and
// an optional data source of its own. It is hidden in this file, so callers reach its path and
// query through SetDeclarationSource.
class DeclatieGDPR : public Report
{
public:
    DeclatieGDPR()
    {
        setObjectName(QStringLiteral("DeclatieGDPR"));
        setCaption(QStringLiteral("Declaratie GDPR"));
        QFont base(QStringLiteral("Arial"));
        base.setPointSizeF(11.5);
        setDefaultFont(base);
        detail().height = 11265;
        addControls(detail(), {
            {"lblTitlu",     Lbl, 1134, 1701, 8504,  397, "Arial 16 B", "DECLARATIE", "", C},
            {"lblSubtitlu",  Lbl, 1134, 2098, 8504,  340, "Arial 12",
             "Privind acordul pentru prelucrarea datelor cu caracter personal", "", C},
            {"txtAngajat",   Txt,  113, 3969, 10545, 1133, "Arial 12", "AngajatText"},
            {"txtArt1",      Txt,  510, 5159, 10148, 1134, "", "Art1Text"},
            {"txtArt2",      Txt,  510, 6350, 10148,  850, "", "Art2Text"},
            {"txtArt3",      Txt,  510, 7257, 10148,  850, "", "Art3Text"},
            {"txtArt4",      Txt,  510, 8164, 10148,  567, "", "Art4Text"},
            {"txtArt5",      Txt,  510, 8787, 10148, 1134, "", "Art5Text"},
            {"txtArt6",      Txt,  510, 9978, 10148, 1191, "", "Art6Text"},
        });
        // Text boxes may grow, since a long name, address or employer can need more lines than the
        // design height allows; the two title labels keep their fixed height.
        for (Control& c : detail().controls())
            c.canGrow = c.kind == ControlKind::TextBox;
        pageFooter().height = 2805;
        addControls(pageFooter(), {
            {"lblData",      Lbl, 1134,    0, 1200,  300, "Arial 12", "Data"},
            {"linData",      Lin,  567,  624, 1701,    0, "", ""},
            {"lblSemnatura", Lbl, 8731,   57, 1500,  300, "Arial 12", "Semnãtura"},
            {"linSemnatura", Lin, 8504,  624, 1701,    0, "", ""},
            {"lblName",      Lbl,  113, 2608, 1985,  170, "Arial 7", ""},
            {"lblNotice",    Lbl, 6746, 2608, 3912,  170, "Arial 5.5", "", "", R},
        });
        PageFooterLabels(*this);
        static const char* const kFields[] = {"AngajatText", "Art1Text", "Art2Text", "Art3Text",
                                              "Art4Text",    "Art5Text", "Art6Text"};
        // Both strings must be filled for the query to run. With either one empty, the row source
        // set from outside is left in place.
        onReportStart = [this] {
            // Bound by path and query: the rows are read here.
            if (!m_dbName.isEmpty() && !m_sql.isEmpty()) {
                m_control.SetConnect(QStringLiteral("Access 2000;") + LocalDbConnect());
                m_control.SetDatabaseName(m_dbName);
                m_control.SetRecordsetType(ui::vbRSTypeSnapShot);
                m_control.SetRecordSource(m_sql);
                // Connection, file, recordset type and query are all set before Refresh, which
                // opens the rows with them; Recordset() is taken only afterwards. A snapshot is
                // enough because the report only reads.
                m_control.Refresh();
                setRowSource(std::make_shared<RecordsetSource>(m_control.Recordset()));
            }
            ui::LetEventsRun();
        };
        onDataInitialize = [this] {
            for (const char* f : kFields)
                fields().add(QString::fromLatin1(f));
        };
        // Seven texts go into seven names by index, AngajatText first; the same rule holds here as
        // for the certificate's list.
        onFetchData = [this](bool& eof) {
            if (eof) return;
            const QStringList texts = DeclarationTexts([this](const char* f) { return fields()[QString::fromLatin1(f)]; });
            for (int i = 0; i < texts.size(); ++i)
                fields().set(QString::fromLatin1(kFields[i]), texts[i]);
        };
        connect(this, &Report::toolbarClick, this, [this](int tool) {
            if (tool == ToolPDF && ExportReport(*this, QStringLiteral("PDF")))
                MsgBox(QStringLiteral("Raportul a fost exportat in:"));
        });
    }

    // Public so that SetDeclarationSource can fill them. They are read when the report starts, so
    // a later change has no effect on a run already under way.
    QString m_dbName, m_sql;
    // A member rather than a local of the start handler, which would be destroyed before the rows
    // are fetched.
    ui::DataControl m_control;
};

} // namespace

// Every call reads the options and the employer's details again, so each record shows the values
// current at its fetch. The paragraph lookup is passed in, which lets the wording come from
// another source than the report's own.
QStringList CertificateTexts(const std::function<Variant(const char* field)>& field, const ParagraphLookup& m)
{
    // A county code that is not two digits looks nothing up.
    const QString code = Text(field("CodJudet")).trimmed();
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,2}$"));
    QString county;
    // The code is joined into the criterion as a bare number, so only one or two digits may pass:
    // " 7 " is trimmed and gives "cod=7", while "B", "123" or a blank leaves the county empty and
    // skips the query.
    if (digits.match(code).hasMatch())
        county = Text(DLookup(QStringLiteral("Judet"), QStringLiteral("NOM_Judete"), QStringLiteral("cod=") + code)).toUpper();
    // The birth date is derived from the personal number; no separate date column is read.
    const QString birth = CNPBirthDate(Text(field("CNP")));
    // Both options enter the third paragraph as trimmed text and are not parsed, so their format
    // in the options file is the format printed.
    const QString days = ReadIniValue(QStringLiteral("Optiuni"), QStringLiteral("ZileCovid")).trimmed();
    const QString until = ReadIniValue(QStringLiteral("Optiuni"), QStringLiteral("DataCovid")).trimmed();
    const SupplierFirm firm = Supplier();
    // Thirteen entries in the order of the certificate's kFields. The second holds four line
    // breaks, hence the five lines its box is sized for, and the runs of 4, 5, 12 and 27 blanks
    // space the values within those lines.
    return {
        m(29),
        m(1) + u' ' + Text(field("NUME")) + u' ' + Text(field("PRENUME")) + kCrLf + m(2) + QString(5, u' ') + birth +
            QString(27, u' ') + m(3) + u' ' + county + kCrLf + m(4) + QString(5, u' ') + firm.name + kCrLf + m(5) +
            QString(12, u' ') + firm.address + QStringLiteral(" si sediul") + kCrLf + QStringLiteral("administrativ în ") +
            QString(4, u' ') + firm.seat,
        m(6) + kCrLf + m(27),
        m(7) + u' ' + days + u' ' + m(8) + u' ' + until + kCrLf + m(9),
        m(10) + u' ' + firm.name + kCrLf + m(11),
        m(28),
        m(12),
        m(13),
        m(14),
        m(15),
        m(16),
        m(17),
        m(30),
    };
}

// The row must offer NUME, PRENUME, CNP, LOCALITATE, ADRESA, JUDET, BI_SERIE and BI_NUMAR. They
// are used only in the first text; the others are fixed wording, three of them with employer
// details inserted.
QStringList DeclarationTexts(const std::function<Variant(const char* field)>& field)
{
    const SupplierFirm firm = Supplier();
    return {
        QStringLiteral("Subsemnatul/a ") + Text(field("NUME")) + u' ' + Text(field("PRENUME")) +
            QStringLiteral(", cod numeric personal ") + Text(field("CNP")) + QStringLiteral(", nascut(ã) la data de ") +
            CNPBirthDate(Text(field("CNP"))) + QStringLiteral(", domiciliat(a) în ") + Text(field("LOCALITATE")) +
            QStringLiteral(", ") + Text(field("ADRESA")) + QStringLiteral(", judetul ") + Text(field("JUDET")) +
            QStringLiteral(", posesor al C.I. seria ") + Text(field("BI_SERIE")) + u' ' + QStringLiteral("nr. ") +
            Text(field("BI_NUMAR")) + QStringLiteral(", DECLAR CÃ:"),
        QStringLiteral("Am fost informat(ã) cu privire la prevederile Regulamentului nr.679/27 aprilie 2016 privind protectia "
                       "persoanelor ") +
            QStringLiteral("fizice în ceea ce priveste prelucrarea datelor cu caracter personal si privind libera circulatie a "
                           "acestor date si de abrogare a Directivei 95/46/CE ") +
            QStringLiteral("(Regulamentul general privind protectia datelor) adoptat de Parlamentul European si Consiliul "
                           "Uniunii Europene. "),
        QStringLiteral("Am fost informat(ã) cã datele mele cu caracter personal urmeazã sã fie prelucrate si stocate în cadrul ") +
            firm.name + QStringLiteral(", cu sediul în ") + firm.address + QStringLiteral(", E-mail: ") + firm.email,
        QStringLiteral("Am fost informat(ã) cã prelucrarea datelor mele cu caracter personal este necesarã în vederea "
                       "îndeplinirii obligatiilor legale ce îi revin operatorului precum si în scopul intereselor si "
                       "drepturilor ce îmi revin."),
        QStringLiteral("Am fost informat(ã) cã datele mele cu caracter personal sunt comunicate autoritãtilor publice precum si "
                       "altor institutii abilitate."),
        QStringLiteral("Am fost informat(ã) cã în scopul unei prelucrãri exacte a datelor mele cu caracter personal, am "
                       "obligatia de a aduce la cunostinta operatorului, respectiv ") +
            firm.name + QStringLiteral("  orice modificare survenitã asupra datelor mele personale."),
        QStringLiteral("Am fost informat(ã) cã am dreptul sã îmi retrag consimtãmântul în orice moment printr-o cerere scrisã, "
                       "întemeiatã, datatã si semnatã la sediul operatorului, exceptând cazul în care prelucrarea datelor "
                       "mele cu caracter personal este necesarã pentru îndeplinirea obligatiilor legale ce îi revin "
                       "operatorului precum si în scopul intereselor si drepturilor ce îmi revin. În consecintã, îmi dau "
                       "consimtãmântul pentru prelucrarea, transmiterea si stocarea datelor cu caracter personal în cadrul ") +
            firm.name + QStringLiteral("  precum si institutiilor abilitate."),
    };
}

std::unique_ptr<report::Report> MakeCertificate()
{
    return std::make_unique<AdeverintaCOVID3>();
}

std::unique_ptr<report::Report> MakeDeclaration()
{
    return std::make_unique<DeclatieGDPR>();
}

report::Report& Certificate()
{
    // QPointer turns null when the report is deleted elsewhere, so the next call builds a new one
    // instead of returning a dead object. release() gives up ownership: nothing here deletes the
    // report, and a caller should ask again rather than keep the reference.
    static QPointer<Report> instance;
    if (!instance) instance = MakeCertificate().release();
    return *instance;
}

report::Report& Declaration()
{
    // Same lifetime rule as Certificate(). While the instance lives it also keeps the path and
    // query last set on it.
    static QPointer<Report> instance;
    if (!instance) instance = MakeDeclaration().release();
    return *instance;
}

void SetDeclarationSource(report::Report& declaration, const QString& dbName, const QString& sql)
{
    // A report of another class is left untouched without an error. On the shared instance the
    // pair stays in force for later runs, so going back to rows handed over means passing an empty
    // string here.
    if (auto* d = dynamic_cast<DeclatieGDPR*>(&declaration)) {
        d->m_dbName = dbName;
        d->m_sql = sql;
    }
}

} // namespace kalvor::personnel
