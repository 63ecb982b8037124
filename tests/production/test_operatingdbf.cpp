// The month's dBase IV file for the billing department, read back by an
// independent reader: the table's columns in order with their types, every
// row, an empty month, the question before overwriting, and a failed export
// that leaves the earlier file whole.
#include "tests/production/productionfixture.h"

#include "platform/sys/vbruntime.h"
#include "platform/sys/winpath.h"
#include "platform/ui/toolbar.h"
#include "tests/dbf/dbfread.h"

#include <QFile>
#include <QJsonArray>

namespace kalvor::test
{
namespace
{

using namespace kalvor::production;

class OperatingDbf : public OperatingData
{
protected:
    void SetUp() override
    {
        OperatingData::SetUp();
        python = PythonWithDbfread();
    }
    void TearDown() override
    {
        OperatingData::TearDown();
        for (const char* name : {"C:\\Mar2024.dbf", "C:\\Apr2024.dbf", "C:\\Noi2026.dbf"})
            QFile::remove(sys::MapPath(QString::fromLatin1(name)));
    }
    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QJsonObject read(const QString& path)
    {
        QString error;
        const QJsonObject o = ReadDbfIndependently(python, path, QStringLiteral("cp1250"), &error);
        EXPECT_FALSE(o.isEmpty()) << error.toStdString();
        return o;
    }
    QString python;
};

const char* const kColumns[][2] = {
    {"luna", "N"},       {"an", "N"},       {"Sector", "N"},     {"COD_M", "N"},      {"DEN_M", "C"},
    {"COD_PT", "N"},     {"DEN_PT", "C"},   {"ORE_APA", "N"},    {"ORE_INC", "N"},    {"RANDAMENT", "N"},
    {"MC_GAZE", "N"},    {"COEF_GAZE", "N"}, {"NR_CRT", "N"},    {"VALABIL", "L"},    {"OBSERVATII", "C"},
    {"CALCULATOR", "C"}, {"DATAOPERAR", "D"},
};

void expectColumns(const QJsonArray& fields)
{
    ASSERT_EQ(fields.size(), int(std::size(kColumns)));
    for (int i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].toArray()[0].toString().toUpper(), QString::fromLatin1(kColumns[i][0]).toUpper()) << i;
        EXPECT_EQ(fields[i].toArray()[1].toString(), QString::fromLatin1(kColumns[i][1])) << kColumns[i][0];
    }
}

TEST_F(OperatingDbf, MonthIsWrittenWholeAndReadBackIndependently)
{
    KALVOR_SKIP_WITHOUT_PYTHON_MODULE("dbfread");
    const QString file = sys::MapPath(QStringLiteral("C:\\Mar2024.dbf"));
    ASSERT_FALSE(QFile::exists(file));
    frmOre* f = open();
    choose(f, 3, 2024);
    boxes.answer(vbYes);
    f->ctToolBar1->Click(3);
    ASSERT_EQ(boxes.boxes().size(), 1); // the question only: no message after success
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Export in format *.dbf"));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Se exporta datele in c:\\\npentru luna: Martie 2024\n"
                                                    "cu numele: Mar2024.dbf\n\nExportati datele?"));
    EXPECT_EQ(boxes.boxes()[0].defaultResult(), vbNo);
    ASSERT_TRUE(QFile::exists(file));

    const QJsonObject dump = read(file);
    expectColumns(dump["fields"].toArray());
    const QJsonArray records = dump["records"].toArray();
    db::Recordset rs = LocalDb.OpenRecordset(
        QStringLiteral("SELECT * FROM DateFacturare WHERE luna=3 AND an=2024"), db::dbOpenSnapshot);
    rs.MoveLast();
    ASSERT_EQ(records.size(), rs.RecordCount());
    ASSERT_GT(records.size(), 0);
    rs.MoveFirst();
    for (int r = 0; !rs.IsEOF(); rs.MoveNext(), ++r) {
        SCOPED_TRACE(r);
        QJsonObject o;
        const QJsonObject raw = records[r].toObject();
        for (auto it = raw.begin(); it != raw.end(); ++it)
            o[it.key().toUpper()] = it.value();
        EXPECT_EQ(o["LUNA"].toInt(), 3);
        EXPECT_EQ(o["AN"].toInt(), 2024);
        EXPECT_EQ(o["COD_PT"].toInt(), CLng(rs("COD_PT").Value()));
        EXPECT_EQ(o["DEN_PT"].toString(), CStr(rs("DEN_PT").Value()));
        EXPECT_DOUBLE_EQ(o["ORE_APA"].toDouble(), CDbl(rs("ORE_APA").Value()));
        EXPECT_DOUBLE_EQ(o["MC_GAZE"].toDouble(), CDbl(rs("MC_GAZE").Value()));
        EXPECT_NEAR(o["RANDAMENT"].toDouble(), CDbl(rs("RANDAMENT").Value()), 1e-9);
        EXPECT_EQ(o["VALABIL"].toBool(), CBool(rs("VALABIL").Value()));
        EXPECT_EQ(o["DATAOPERAR"].toString(), FormatText(rs("DATAOPERARE").Value(), QStringLiteral("yyyy-mm-dd")));
    }
    rs.Close();

    // An empty month gives the columns and no row.
    choose(f, 11, 2026);
    f->exportDBF(QStringLiteral("Noi2026"));
    const QJsonObject empty = read(sys::MapPath(QStringLiteral("C:\\Noi2026.dbf")));
    expectColumns(empty["fields"].toArray());
    EXPECT_TRUE(empty["records"].toArray().isEmpty());
}

TEST_F(OperatingDbf, SecondExportAsksAndFailureKeepsTheFirstFile)
{
    KALVOR_SKIP_WITHOUT_PYTHON_MODULE("dbfread");
    const QString file = sys::MapPath(QStringLiteral("C:\\Apr2024.dbf"));
    frmOre* f = open();
    choose(f, 4, 2024);
    boxes.answer(vbYes);
    f->ctToolBar1->Click(3);
    const QByteArray first = bytes(file);
    ASSERT_FALSE(first.isEmpty());

    // Declined: nothing is written.
    LocalDb.Execute(QStringLiteral("UPDATE DateFacturare SET ORE_APA=321 WHERE luna=4 AND an=2024"));
    boxes.clear();
    boxes.answer(vbYes);
    boxes.answer(vbNo);
    f->ctToolBar1->Click(3);
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes()[1].title, QStringLiteral("Export anulat"));
    EXPECT_EQ(boxes.boxes()[1].text,
              QStringLiteral("Fisierul: Apr2024.dbf\ndeja exista pe disc.\n\nDoriti sa il suprascrieti?"));
    EXPECT_EQ(boxes.boxes()[1].defaultResult(), vbNo);
    EXPECT_EQ(bytes(file), first);

    // A failing export (its temporary table cannot be made) says so and
    // leaves the first file whole.
    const QString blocker = sys::MapPath(QStringLiteral("C:\\")) + QStringLiteral("/~Apr2024.dbf");
    ASSERT_TRUE(QDir().mkpath(blocker));
    boxes.clear();
    boxes.answer(vbYes);
    boxes.answer(vbYes);
    f->ctToolBar1->Click(3);
    ASSERT_EQ(boxes.boxes().size(), 3);
    EXPECT_EQ(boxes.boxes()[2].icon(), vbCritical);
    EXPECT_TRUE(boxes.boxes()[2].text.startsWith(QStringLiteral("Fisierul Apr2024.dbf nu a putut fi scris:")));
    EXPECT_EQ(bytes(file), first);
    ASSERT_TRUE(QDir(blocker).removeRecursively());

    // Confirmed: the new rows replace the file.
    boxes.clear();
    boxes.answer(vbYes);
    boxes.answer(vbYes);
    f->ctToolBar1->Click(3);
    EXPECT_EQ(boxes.boxes().size(), 2);
    const QJsonArray records = read(file)["records"].toArray();
    ASSERT_FALSE(records.isEmpty());
    for (const QJsonValue& r : records) {
        const QJsonObject o = r.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            if (it.key().toUpper() == QLatin1String("ORE_APA")) {
                EXPECT_DOUBLE_EQ(it.value().toDouble(), 321);
            }
    }
    EXPECT_FALSE(QFile::exists(sys::MapPath(QStringLiteral("C:\\")) + QStringLiteral("/~Apr2024.dbf")));
}

} // namespace
} // namespace kalvor::test
