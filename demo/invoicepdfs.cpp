// The customers' online platform's PDF archive on the main server's share:
// "\\<SQLServer>\facturi_ostrel\Downloads\<yyyy>\<m>\<kind>\", one folder per
// month and document kind, for the last three billed months. Invoices of a
// few customers of each class (one association billed twice in the last
// month, its correction invoice), the heating-aid documents of the
// subsidised ones and supplements in all but the oldest month. The PDFs are
// written here, small and without a time stamp, so that every build of the
// demo gives the same bytes.
#include "demo/context.h"

#include "platform/sys/winpath.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>

#include <cmath>
#include <stdexcept>

namespace kalvor::demo
{

namespace
{

// Customers of each class that have documents in the archive.
constexpr int kCustomersPerClass = 24;

QByteArray PdfText(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const char ch = u < 128 ? char(u) : '?';
        if (ch == '(' || ch == ')' || ch == '\\') out += '\\';
        out += ch;
    }
    return out;
}

QByteArray PageContent(const QStringList& lines)
{
    QByteArray s = "BT\n/F1 16 Tf\n56 780 Td\n";
    bool first = true;
    for (const QString& line : lines) {
        if (!first) s += "0 -22 Td\n";
        if (first)
            s += "(" + PdfText(line) + ") Tj\n/F1 11 Tf\n0 -8 Td\n";
        else
            s += "(" + PdfText(line) + ") Tj\n";
        first = false;
    }
    s += "ET\n";
    return s;
}

QString Amount(double lei)
{
    return QString::number(lei, 'f', 2) + QStringLiteral(" lei");
}

QString MonthText(QDate month)
{
    return QStringLiteral("%1/%2").arg(month.month(), 2, 10, QLatin1Char('0')).arg(month.year());
}

class Archive
{
public:
    explicit Archive(const DemoContext& ctx) : m_ctx(ctx)
    {
        for (const Association& a : ctx.town.associations)
            m_names.insert(a.cod, QStringLiteral("ASOCIATIA DE %1 %2").arg(a.tip, a.denumire));
        for (const PrivateCustomer& p : ctx.town.privates)
            m_names.insert(p.cod, p.denumire);
        for (const Tenant& t : ctx.town.tenants)
            m_names.insert(t.cod, t.denumire);
    }

    void write()
    {
        const QDate last = m_ctx.ledgers.lastMonth;
        for (int back = 2; back >= 0; --back) {
            const QDate month = last.addMonths(-back);
            // The oldest month's platform run had no supplements.
            const bool supplements = back < 2;
            for (const Ledger& ledger : m_ctx.ledgers.byClass)
                writeMonth(ledger, month, supplements, back == 0);
        }
    }

private:
    QString folder(QDate month, const char* kind) const
    {
        return m_ctx.serverRoot() + QStringLiteral("\\facturi_ostrel\\Downloads\\%1\\%2\\%3\\")
                                        .arg(month.year())
                                        .arg(month.month())
                                        .arg(QLatin1String(kind));
    }

    QString mmyyyy(QDate month) const
    {
        return QStringLiteral("%1%2").arg(month.month(), 2, 10, QLatin1Char('0')).arg(month.year());
    }

    void writeMonth(const Ledger& ledger, QDate month, bool supplements, bool lastMonth)
    {
        const QString facturi = folder(month, "facturi");
        const QString ajutoare = folder(month, "ajutoare");
        const QString supliment = folder(month, "supliment");
        MakeFolder(facturi);
        MakeFolder(ajutoare);
        if (supplements) MakeFolder(supliment);

        const QDate end = month.addMonths(1).addDays(-1);
        // The aid decision in force per customer: the last subsidy up to
        // this month (the summer months carry the last winter's).
        std::vector<const Invoice*> aids(kCustomersPerClass, nullptr);
        for (const Invoice& i : ledger.invoices)
            if (i.customer < kCustomersPerClass && !i.opening && i.subsidy > 0 && i.fact <= end)
                aids[std::size_t(i.customer)] = &i;
        int shown = 0;
        for (const Invoice& inv : ledger.invoices) {
            if (inv.opening || inv.fact != end || inv.customer >= kCustomersPerClass) continue;
            ++shown;
            const QString code = QString::number(inv.cod);
            writeInvoice(facturi, month, inv, inv.nr, inv.total, ledger.clasa == ClasaAsoc);
            // A correction invoice beside the first association's invoice.
            if (lastMonth && ledger.clasa == ClasaAsoc && shown == 1)
                writeInvoice(facturi, month, inv, inv.nr + 900000,
                             -std::round(inv.total * 0.08 * 100) / 100, false);
            if (const Invoice* aid = aids[std::size_t(inv.customer)]) {
                const QStringList lines = {
                    QStringLiteral("AJUTOR PENTRU INCALZIREA LOCUINTEI"),
                    QStringLiteral("Decizia nr. %1 / luna %2")
                        .arg(aid->subsidyNr)
                        .arg(MonthText(month)),
                    QStringLiteral("Cod abonat: %1").arg(code),
                    QStringLiteral("Abonat: %1").arg(m_names.value(inv.cod)),
                    QStringLiteral("Acordat la factura nr. %1 din %2")
                        .arg(aid->nr)
                        .arg(aid->issued.toString(u"dd.MM.yyyy")),
                    QStringLiteral("Ajutor acordat: %1").arg(Amount(aid->subsidy)),
                };
                WriteFile(ajutoare + QStringLiteral("ajutoare_%1_%2_%3.pdf")
                                         .arg(mmyyyy(month))
                                         .arg(aid->subsidyNr)
                                         .arg(code),
                          SimplePdf({lines}));
            }
            if (supplements && shown % 3 == 1) {
                const double extra = std::round(inv.inc * 4.5 * 100) / 100;
                const QStringList lines = {
                    QStringLiteral("SUPLIMENT LA FACTURA"),
                    QStringLiteral("Factura nr. %1 / luna %2").arg(inv.nr).arg(MonthText(month)),
                    QStringLiteral("Cod abonat: %1").arg(code),
                    QStringLiteral("Abonat: %1").arg(m_names.value(inv.cod)),
                    QStringLiteral("Regularizare energie termica: %1").arg(Amount(extra)),
                };
                WriteFile(supliment + QStringLiteral("supliment_%1_%2_%3.pdf")
                                          .arg(mmyyyy(month))
                                          .arg(inv.nr)
                                          .arg(code),
                          SimplePdf({lines}));
            }
        }
    }

    void writeInvoice(const QString& folder, QDate month, const Invoice& inv, int nr, double total,
                      bool detail)
    {
        const QString code = QString::number(inv.cod);
        const double price = GcalPrice(month);
        QStringList first = {
            QStringLiteral("FACTURA FISCALA nr. %1").arg(nr),
            QStringLiteral("Data emiterii: %1").arg(inv.issued.toString(u"dd.MM.yyyy")),
            QStringLiteral("Luna facturata: %1").arg(MonthText(month)),
            QStringLiteral("Cod abonat: %1").arg(code),
            QStringLiteral("Abonat: %1").arg(m_names.value(inv.cod)),
            QString(),
            QStringLiteral("Energie termica apa calda: %1 Gcal").arg(double(inv.apa), 0, 'f', 3),
            QStringLiteral("Energie termica incalzire: %1 Gcal").arg(double(inv.inc), 0, 'f', 3),
            QStringLiteral("Pret Gcal (TVA inclus): %1").arg(Amount(price)),
            QStringLiteral("TOTAL DE PLATA: %1").arg(Amount(total)),
        };
        if (inv.subsidy > 0)
            first << QStringLiteral("Ajutor de incalzire: %1").arg(Amount(inv.subsidy));
        std::vector<QStringList> pages{first};
        if (detail)
            pages.push_back({
                QStringLiteral("ANEXA LA FACTURA nr. %1").arg(nr),
                QStringLiteral("Repartizarea pe componente"),
                QStringLiteral("Apa calda: %1").arg(Amount(double(inv.apa) * price)),
                QStringLiteral("Incalzire: %1").arg(Amount(double(inv.inc) * price)),
            });
        WriteFile(folder +
                      QStringLiteral("factura_%1_%2_%3.pdf").arg(nr).arg(mmyyyy(month)).arg(code),
                  SimplePdf(pages));
    }

    const DemoContext& m_ctx;
    QHash<int, QString> m_names;
};

} // namespace

void WriteFile(const QString& windowsPath, const QByteArray& bytes)
{
    QSaveFile out(sys::MapPath(windowsPath));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw std::runtime_error(("Cannot write " + windowsPath).toStdString());
}

QByteArray SimplePdf(const std::vector<QStringList>& pages)
{
    // Objects: 1 catalogue, 2 page tree, 3 font, then a page and its
    // content per page.
    const int n = int(pages.size());
    std::vector<QByteArray> objects;
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    QByteArray kids;
    for (int i = 0; i < n; ++i)
        kids += QByteArray::number(4 + 2 * i) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [ " + kids + "] /Count " + QByteArray::number(n) +
                      " >>");
    objects.push_back(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    for (int i = 0; i < n; ++i) {
        QStringList lines = pages[std::size_t(i)];
        if (n > 1) lines << QString() << QStringLiteral("Pagina %1 din %2").arg(i + 1).arg(n);
        const QByteArray content = PageContent(lines);
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << "
                          "/Font << /F1 3 0 R >> >> "
                          "/Contents " +
                          QByteArray::number(5 + 2 * i) + " 0 R >>");
        objects.push_back("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" +
                          content + "endstream");
    }
    QByteArray pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    std::vector<qsizetype> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(qsizetype(i + 1)) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf +=
        "xref\n0 " + QByteArray::number(qsizetype(objects.size() + 1)) + "\n0000000000 65535 f \n";
    for (qsizetype o : offsets)
        pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(qsizetype(objects.size() + 1)) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

void WriteInvoicePdfs(DemoContext& ctx)
{
    Archive(ctx).write();
}

} // namespace kalvor::demo
