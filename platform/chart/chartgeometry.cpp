#include "platform/chart/chartgeometry.h"

#include <cmath>
#include <QHash>
#include <QLineF>
#include <QSet>

namespace kalvor::chart {

AxisScale NiceScale(double lo, double hi, int maxTicks)
{
    if (!std::isfinite(lo) || !std::isfinite(hi)) return {};
    if (lo > hi) std::swap(lo, hi);
    if (hi - lo < 1e-12) {
        // One value: a scale around it, from 0 when it is positive.
        if (lo == 0) return {0, 1, 0.2};
        if (lo > 0)
            lo = 0;
        else
            hi = 0;
    }
    const double rough = (hi - lo) / std::max(1, maxTicks);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power;
    for (double f : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        step = f * power;
        if (step >= rough) break;
    }
    AxisScale s;
    s.step = step;
    s.min = std::floor(lo / step + 1e-9) * step;
    s.max = std::ceil(hi / step - 1e-9) * step;
    if (s.max <= s.min) s.max = s.min + step;
    // A value on an end of the scale would touch the plot's edge: one more
    // step there, except at 0, where bars and areas stand.
    // Values that are never negative get no scale below 0, nor values
    // that are never positive one above it.
    if (hi != 0 && hi > s.max - step * 0.12 && !(hi < 0 && s.max >= 0)) s.max += step;
    if (lo != 0 && lo < s.min + step * 0.12 && !(lo > 0 && s.min <= 0)) s.min -= step;
    return s;
}

int DecimalsForStep(double step)
{
    int d = 0;
    while (d < 6 &&
           std::fabs(step * std::pow(10.0, d) - std::round(step * std::pow(10.0, d))) > 1e-6)
        ++d;
    return d;
}

QString FormatNumber(double value, int maxDecimals, QChar decimalSeparator)
{
    if (!std::isfinite(value)) return QString::number(value);
    QString text = QString::number(std::fabs(value), 'f', maxDecimals);
    QString whole = text, fraction;
    if (const int dot = text.indexOf(u'.'); dot >= 0) {
        whole = text.left(dot);
        fraction = text.mid(dot + 1);
        while (fraction.endsWith(u'0'))
            fraction.chop(1);
    }
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u' ');
    QString out = whole;
    if (!fraction.isEmpty()) out += decimalSeparator + fraction;
    const bool zero = whole == u"0" && fraction.isEmpty();
    if (value < 0 && !zero) out.prepend(u'-');
    return out;
}

namespace
{

// Zero-width marks that draw nothing and change no neighbour's shape.
constexpr char16_t kMarks[] = {0x200B, 0x200C, 0x200D, 0x2060, 0x2061, 0x2062, 0x2063, 0x2064};
constexpr int kMarkCount = int(std::size(kMarks));

// The k-th code of a bijective count over the marks: 0 is none, then one
// mark, then two..., so a label's k-th twin carries a few marks at most.
QString MarkCode(int k)
{
    QString code;
    while (k > 0) {
        --k;
        code.prepend(QChar(kMarks[k % kMarkCount]));
        k /= kMarkCount;
    }
    return code;
}

} // namespace

QStringList DistinctLabels(const QStringList& labels)
{
    // A label's twins take the next codes in turn; a clash with another
    // label that already ends in marks moves on to the next code.
    QStringList out;
    out.reserve(labels.size());
    QSet<QString> used;
    used.reserve(labels.size());
    QHash<QString, int> next;
    for (const QString& l : labels) {
        int k = next.value(l, 0);
        QString u = l + MarkCode(k);
        while (used.contains(u))
            u = l + MarkCode(++k);
        used.insert(u);
        next.insert(l, k + 1);
        out.append(u);
    }
    return out;
}

int SliceAt(const QList<double>& values, double angle)
{
    double total = 0;
    for (double v : values)
        if (v > 0) total += v;
    if (total <= 0) return -1;
    angle = std::fmod(angle, 360.0);
    if (angle < 0) angle += 360.0;
    double start = 0;
    int last = -1;
    for (int i = 0; i < values.size(); ++i) {
        if (values[i] <= 0) continue;
        const double end = start + values[i] / total * 360.0;
        if (angle >= start && angle < end) return i;
        start = end;
        last = i;
    }
    return last; // rounding at 360 degrees
}

double DistanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    if (len2 <= 0) return QLineF(p, a).length();
    double t = QPointF::dotProduct(p - a, ab) / len2;
    t = std::clamp(t, 0.0, 1.0);
    return QLineF(p, a + t * ab).length();
}

} // namespace kalvor::chart
