#include "collections/frmTitularAjutor.h"

#include "app/modGlobals.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QPainter>

namespace kalvor::collections
{

namespace
{

enum class Group { Always, From2008, From2011 };

struct Box {
    int index;
    const char* column;
    Group group;
    bool date = false;
};

// Filled in this order: the boxes shown always, the 2008 group, the 2011 group.
const Box kBoxes[] = {
    {22, "cod", Group::Always},        {23, "dentit", Group::Always},     {0, "numtitaj", Group::Always},
    {1, "cnp", Group::Always},         {2, "strada", Group::Always},      {3, "numar", Group::Always},
    {4, "bloc", Group::Always},        {5, "scara", Group::Always},       {6, "apart", Group::Always},
    {7, "telefon", Group::Always},     {8, "bi_serie", Group::Always},    {9, "bi_numar", Group::Always},
    {11, "venit_net", Group::Always},  {10, "camere", Group::Always},     {17, "ajutor_max", Group::Always},
    {12, "persoane", Group::Always},   {14, "social", Group::Always},     {19, "ajutor_ef", Group::Always},
    {13, "venit_pers", Group::Always}, {15, "procent", Group::Always},    {16, "c_max", Group::Always},
    {18, "gcal", Group::Always},       {20, "cuantum", Group::Always},    {21, "bun11", Group::Always},
    {24, "data11", Group::Always, true},
    {31, "rcuantum", Group::From2008}, {32, "rbun11", Group::From2008},   {33, "rdata11", Group::From2008, true},
    {25, "proc_stat", Group::From2011}, {26, "proc_prim", Group::From2011}, {27, "cuant_prim", Group::From2011},
    {28, "cuant_stat", Group::From2011}, {34, "rgcal", Group::From2011},  {35, "diferenta", Group::From2011},
    {30, "rcuan_prim", Group::From2011}, {29, "rcuan_stat", Group::From2011},
};

bool FromNovember(int year)
{
    return (SelectedYear == year && (SelectedMonth == 11 || SelectedMonth == 12)) || SelectedYear > year;
}

QString BoxText(const Variant& v, bool date)
{
    if (v.isNull() || v.isEmpty()) return {};
    if (date) {
        // The server may hand a date as ISO text.
        const Variant d = v.type() == VarType::String ? Variant(CDate(v)) : v;
        return FormatText(d, QStringLiteral("dd.mm.yyyy"));
    }
    return ScreenText(v);
}

// The picture at the left edge: a radiator under a warm glow.
QPixmap SheetPicture(int w, int h)
{
    QPixmap p(w, h);
    p.fill(QColor(227, 237, 255));
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(247, 92, 70));
    g.setPen(Qt::NoPen);
    g.drawEllipse(QPointF(w / 2.0, h / 3.0), w / 3.0, w / 3.0);
    g.setBrush(QColor(200, 200, 210));
    g.setPen(QPen(QColor(0, 0, 64), 1));
    for (int i = 0; i < 5; ++i)
        g.drawRoundedRect(QRectF(w * 0.15 + i * w * 0.14, h * 0.6, w * 0.1, h * 0.3), 3, 3);
    return p;
}

} // namespace

frmTitularAjutor::frmTitularAjutor() : KalvorForm(8460, 6465)
{
    setObjectName(QStringLiteral("frmTitularAjutor"));
    setWindowTitle(QStringLiteral("Informatii titular"));
    for (int i = 0; i < 36; ++i) {
        txtDate[std::size_t(i)] = new QLineEdit(this);
        const bool income = (i >= 10 && i <= 17) || i == 19 || i == 25 || i == 26;
        txtDate[std::size_t(i)]->setMinimumWidth(i == 21 || i == 32 ? 28 : income ? 50 : 64);
        txtDate[std::size_t(i)]->setObjectName(QStringLiteral("txtDate_%1").arg(i));
        txtDate[std::size_t(i)]->setReadOnly(true);
        txtDate[std::size_t(i)]->setFixedHeight(20);
    }
    auto colour = [this](int i, const QColor& text, const QColor& back = QColor()) {
        QPalette p = txtDate[std::size_t(i)]->palette();
        p.setColor(QPalette::Text, text);
        if (back.isValid()) p.setColor(QPalette::Base, back);
        txtDate[std::size_t(i)]->setPalette(p);
    };
    for (int i : {22, 23})
        colour(i, QColor(0, 0, 64), QColor(227, 237, 255));
    for (int i : {18, 20, 21, 24, 27, 28})
        colour(i, QColor(255, 0, 0));
    for (int i : {34, 31, 35, 32, 33, 30, 29})
        colour(i, QColor(255, 0, 255));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setPixmap(SheetPicture(40, 400));
    picture->setScaledContents(true);
    picture->setFixedWidth(40);
    picture->setMinimumHeight(1);

    // The picture and the frame fill the window's height inside its border.
    auto* frame = new QGroupBox(this);
    auto* sheet = new QHBoxLayout(this);
    sheet->setContentsMargins(4, 2, 4, 4);
    sheet->setSpacing(4);
    sheet->addWidget(picture);
    sheet->addWidget(frame, 1);
    auto* outer = new QGridLayout(frame);
    outer->setContentsMargins(6, 4, 6, 4);
    outer->setVerticalSpacing(3);
    // One line of boxes: (caption, index, unit) ...
    struct Cell {
        const char* caption;
        int index;
        const char* unit;
    };
    auto line = [this](QGridLayout* g, int row, std::initializer_list<Cell> cells) {
        int col = 0;
        for (const Cell& c : cells) {
            if (*c.caption) g->addWidget(new QLabel(QString::fromUtf8(c.caption)), row, col);
            g->addWidget(txtDate[std::size_t(c.index)], row, col + 1);
            if (*c.unit) g->addWidget(new QLabel(QString::fromUtf8(c.unit)), row, col + 2);
            col += 3;
        }
    };
    auto* ident = new QGridLayout;
    ident->setVerticalSpacing(2);
    auto put = [ident](QWidget* w, int row, int col, int span = 1) { ident->addWidget(w, row, col, 1, span); };
    auto caption = [](const char* text) { return new QLabel(QString::fromLatin1(text)); };
    put(txtDate[22], 0, 1);
    put(txtDate[23], 0, 2, 4);
    put(caption("Nume titular :"), 1, 0);
    put(txtDate[0], 1, 1, 5);
    put(caption("CNP :"), 2, 0);
    put(txtDate[1], 2, 1, 2);
    put(caption("Strada :"), 3, 0);
    put(txtDate[2], 3, 1, 3);
    put(caption("Numar :"), 3, 4);
    put(txtDate[3], 3, 5);
    const std::pair<const char*, int> pairs[] = {{"Bloc :", 4},  {"Scara :", 5}, {"Apart :", 6},
                                                 {"Telefon:", 7}, {"BI/CI :", 8}, {"Nr :", 9}};
    for (int k = 0; k < 6; ++k) {
        put(caption(pairs[k].first), 4 + k / 3, (k % 3) * 2);
        put(txtDate[std::size_t(pairs[k].second)], 4 + k / 3, (k % 3) * 2 + 1);
    }
    outer->addLayout(ident, 0, 0);

    auto* income = new QGroupBox(frame);
    auto* gi = new QGridLayout(income);
    gi->setContentsMargins(4, 2, 4, 2);
    gi->setVerticalSpacing(2);
    line(gi, 0, {{"Venit net :", 11, "lei"}, {"Camere :", 10, ""}, {"Ajutor max :", 17, "lei"}});
    line(gi, 1, {{"Persoane :", 12, ""}, {"Social :", 14, ""}, {"Ajutor ef :", 19, "lei"}});
    line(gi, 2, {{"Venit pers :", 13, "lei"}, {"Procent :", 15, "%"}, {"Gcal max/cam :", 16, ""}});
    gi->addWidget(new QLabel(QStringLiteral("Procent stat :")), 3, 3);
    gi->addWidget(txtDate[25], 3, 4);
    gi->addWidget(new QLabel(QStringLiteral("%")), 3, 5);
    gi->addWidget(new QLabel(QStringLiteral("Procent prim :")), 3, 6);
    gi->addWidget(txtDate[26], 3, 7);
    gi->addWidget(new QLabel(QStringLiteral("%")), 3, 8);
    outer->addWidget(income, 1, 0);

    // The granted and recalculated frames: a left column and a right column
    // whose top line is "Predat in transa :" box / date.
    auto amounts = [&](int row, int top, int below, int bottom, int tranche, int date, int local, int state,
                       const char* topCaption, const char* belowCaption, const char* bottomCaption) {
        auto* box = new QGroupBox(frame);
        auto* g = new QGridLayout(box);
        g->setContentsMargins(4, 2, 4, 2);
        g->setVerticalSpacing(2);
        int r = 0;
        for (auto [caption, index] : {std::pair{topCaption, top}, std::pair{belowCaption, below},
                                      std::pair{bottomCaption, bottom}}) {
            if (index < 0) continue;
            g->addWidget(new QLabel(QString::fromUtf8(caption)), r, 0);
            g->addWidget(txtDate[std::size_t(index)], r, 1);
            if (index == 20 || index == 31 || index == 35) g->addWidget(new QLabel(QStringLiteral("lei")), r, 2);
            ++r;
        }
        g->addWidget(new QLabel(QStringLiteral("Predat in transa :")), 0, 3);
        auto* tr = new QHBoxLayout;
        tr->addWidget(txtDate[std::size_t(tranche)], 1);
        tr->addWidget(new QLabel(QStringLiteral("/")));
        tr->addWidget(txtDate[std::size_t(date)], 3);
        g->addLayout(tr, 0, 4);
        g->addWidget(new QLabel(QStringLiteral("Buget local :")), 1, 3);
        g->addWidget(txtDate[std::size_t(local)], 1, 4);
        g->addWidget(new QLabel(QStringLiteral("lei")), 1, 5);
        g->addWidget(new QLabel(QStringLiteral("Buget stat :")), 2, 3);
        g->addWidget(txtDate[std::size_t(state)], 2, 4);
        g->addWidget(new QLabel(QStringLiteral("lei")), 2, 5);
        outer->addWidget(box, row, 0);
    };
    amounts(2, 18, 20, -1, 21, 24, 27, 28, "Gcal asociatie :", "Ajutor acordat :", "");
    amounts(3, 34, 31, 35, 32, 33, 30, 29, "Gcal recalculate:", "Ajutor recalculat:", "Diferenta :");
}

void frmTitularAjutor::Form_Load()
{
    ui::WaitCursor wait;
    FillHolderSheet();
}

void frmTitularAjutor::FillHolderSheet()
{
    for (QLineEdit* box : txtDate)
        box->clear();
    if (!Holder || Holder.IsEOF() || Holder.IsBOF()) return;
    const bool from2008 = FromNovember(2008), from2011 = FromNovember(2011);
    for (const Box& b : kBoxes) {
        if ((b.group == Group::From2008 && !from2008) || (b.group == Group::From2011 && !from2011)) continue;
        txtDate[std::size_t(b.index)]->setText(BoxText(Holder(QString::fromLatin1(b.column)).Value(), b.date));
    }
}

} // namespace kalvor::collections
