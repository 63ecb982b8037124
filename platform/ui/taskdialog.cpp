/*
 * Turns a dialog request into the id of a button through one process-wide handler. ShowTaskDialog
 * passes the request to that handler or, when none is set, prints it to stderr and picks the first
 * button. InstallTaskDialogs sets a handler that runs a modal QDialog, while TaskDialogRecorder
 * sets one that stores requests and replies from a queue. One converter reads markup and builds
 * HTML for the labels and plain text for captions and stderr in the same pass. Handlers nest by
 * swapping, so recorders have to be destroyed in the reverse order of their creation.
 */
#include "platform/ui/taskdialog.h"

#include <QApplication>
#include <QCommandLinkButton>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QXmlStreamReader>

#include <cstdio>

namespace kalvor::ui {

namespace {

// An empty function is a valid state and selects the stderr path. It is read and swapped without a
// lock, so callers have to keep to one thread.
TaskDialogHandler g_handler;

// ---- markup

QString cssColor(const QString& value)
{
    // Named colours and #AARRGGBB / #RRGGBB as the markup writes them.
    QString v = value.trimmed();
    // The alpha pair is dropped: "#80FF0000" becomes "#FF0000", then lower case.
    if (v.startsWith(u'#') && v.size() == 9) v = u'#' + v.mid(3);
    return v.toLower();
}

QString cssOf(const QXmlStreamAttributes& attrs)
{
    QStringList css;
    for (const QXmlStreamAttribute& a : attrs) {
        QString name = a.name().toString();
        const QString value = a.value().toString().trimmed();
        // An attribute qualified by its owner, such as "TextBlock.FontSize", is treated like the
        // bare "FontSize".
        if (const int dot = name.lastIndexOf(u'.'); dot >= 0) name = name.mid(dot + 1);
        if (name == QStringLiteral("FontSize")) {
            bool number = false;
            // A bare number is taken as pixels, so "14" gives "font-size:14px", while "12pt"
            // passes through with its own unit.
            value.toDouble(&number);
            css << QStringLiteral("font-size:%1")
                       .arg(number ? value + QStringLiteral("px") : value);
        } else if (name == QStringLiteral("Foreground")) {
            css << QStringLiteral("color:") + cssColor(value);
        } else if (name == QStringLiteral("FontWeight")) {
            css << (value.compare(QStringLiteral("Bold"), Qt::CaseInsensitive) == 0
                        ? QStringLiteral("font-weight:bold")
                        : QStringLiteral("font-weight:normal"));
        } else if (name == QStringLiteral("FontStyle")) {
            css << (value.compare(QStringLiteral("Italic"), Qt::CaseInsensitive) == 0
                        ? QStringLiteral("font-style:italic")
                        : QStringLiteral("font-style:normal"));
        } else if (name == QStringLiteral("FontFamily")) {
            css << QStringLiteral("font-family:'") + value + QStringLiteral("'");
        } else if (name == QStringLiteral("Padding") || name == QStringLiteral("Margin")) {
            // The order is left, top, right, bottom, and a single value is repeated for all four
            // sides. Any other count adds no style. Padding and Margin both end up as CSS margins.
            QStringList p = value.split(u',');
            for (QString& s : p)
                s = s.trimmed();
            if (p.size() == 1) p = {p[0], p[0], p[0], p[0]};
            if (p.size() == 4)
                css << QStringLiteral("margin-left:%1px; margin-top:%2px; margin-right:%3px; "
                                      "margin-bottom:%4px")
                           .arg(p[0], p[1], p[2], p[3]);
        }
    }
    return css.join(QStringLiteral("; "));
}

// The result of one pass over the markup. When ok is false, the texts hold just what was read
// before the error, so callers fall back to the raw input.
struct Converted {
    QString html;
    QString plain;
    bool ok = false;
};

Converted convert(const QString& markup)
{
    Converted out;
    // XML allows a single root element; the wrapper lets bare text or several blocks side by side
    // parse.
    QXmlStreamReader xml(QStringLiteral("<markup>") + markup + QStringLiteral("</markup>"));
    // A stack with one entry for each open element. Elements without an end tag push an empty
    // string, so that every EndElement takes off its own entry.
    QStringList closers;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QString name = xml.name().toString();
            const QString css = cssOf(xml.attributes());
            const QString style = css.isEmpty()
                                      ? QString()
                                      : QStringLiteral(" style=\"") + css + QStringLiteral("\"");
            if (name == QStringLiteral("markup")) {
                closers << QString();
            } else if (name == QStringLiteral("TextBlock") ||
                       name == QStringLiteral("StackPanel") ||
                       name == QStringLiteral("Paragraph")) {
                // Starts the block on a new line unless the text is empty or already at a line
                // start. Two TextBlocks "A" and "B" thus give "A\nB" after the final trim, with no
                // blank line between.
                if (!out.plain.isEmpty() && !out.plain.endsWith(u'\n')) out.plain += u'\n';
                out.html += QStringLiteral("<div") + style + QStringLiteral(">");
                closers << QStringLiteral("</div>");
            } else if (name == QStringLiteral("Bold")) {
                out.html += QStringLiteral("<b") + style + QStringLiteral(">");
                closers << QStringLiteral("</b>");
            } else if (name == QStringLiteral("Italic")) {
                out.html += QStringLiteral("<i>");
                closers << QStringLiteral("</i>");
            } else if (name == QStringLiteral("Underline")) {
                out.html += QStringLiteral("<u>");
                closers << QStringLiteral("</u>");
            } else if (name == QStringLiteral("LineBreak")) {
                out.html += QStringLiteral("<br>");
                out.plain += u'\n';
                closers << QString();
            } else { // Run, Span and anything else: an inline span
                out.html += QStringLiteral("<span") + style + QStringLiteral(">");
                closers << QStringLiteral("</span>");
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!closers.isEmpty()) out.html += closers.takeLast();
            if (xml.name() == QStringLiteral("TextBlock") && !out.plain.endsWith(u'\n'))
                out.plain += u'\n';
            break;
        case QXmlStreamReader::Characters:
            // The reader has already decoded entities, so the HTML needs them escaped again:
            // "&lt;" arrives as "<", goes back to "&lt;" here and stays "<" in the plain text.
            out.html += xml.text().toString().toHtmlEscaped();
            out.plain += xml.text().toString();
            break;
        default:
            break;
        }
    }
    out.ok = !xml.hasError();
    out.plain = out.plain.trimmed();
    return out;
}

QLabel* textLabel(const QString& text, bool markup, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setWordWrap(true);
    // Replaces the default flags: the text can be selected and copied, but links in it do not
    // react to the mouse.
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (markup) {
        l->setTextFormat(Qt::RichText);
        l->setText(MarkupToHtml(text));
    } else {
        // Set explicitly, because a QLabel otherwise guesses the format and could render plain
        // text that looks like HTML as rich text.
        l->setTextFormat(Qt::PlainText);
        l->setText(text);
    }
    return l;
}

QIcon iconOf(TaskIcon icon, const QStyle* style)
{
    switch (icon) {
    case TaskIcon::Information:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case TaskIcon::Warning:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case TaskIcon::Error:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case TaskIcon::Question:
        return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    case TaskIcon::None:
        break;
    }
    return {};
}

} // namespace

QList<TaskDialogButton> TaskDialogRequest::shownButtons() const
{
    // The list returned is not empty on either path, which is what lets callers use first()
    // without a check.
    if (!buttons.isEmpty()) return buttons;
    return {{1, QStringLiteral("OK")}};
}

QString MarkupToHtml(const QString& markup)
{
    const Converted c = convert(markup);
    // Text that is not well-formed, such as "a < b", is shown literally instead of being cut off
    // at the error.
    return c.ok ? c.html : markup.toHtmlEscaped();
}

QString MarkupToPlainText(const QString& markup)
{
    const Converted c = convert(markup);
    return c.ok ? c.plain : markup;
}

TaskDialogHandler SetTaskDialogHandler(TaskDialogHandler handler)
{
    // After the swap the parameter holds the previous handler, which the caller can keep and put
    // back later.
    std::swap(g_handler, handler);
    return handler;
}

int ShowTaskDialog(const TaskDialogRequest& request)
{
    if (g_handler) return g_handler(request);
    auto plain = [&](const QString& t) { return request.markup ? MarkupToPlainText(t) : t; };
    std::fprintf(stderr, "[%s] %s\n%s\n", qPrintable(request.title),
                 qPrintable(plain(request.mainInstruction)), qPrintable(plain(request.content)));
    return request.shownButtons().first().id;
}

int ExecTaskDialog(const TaskDialogRequest& request, QWidget* owner)
{
    // With no owner and no active window the parent is null and the dialog stands alone. The
    // dialog lives on the stack, and the widgets parented to it go with it.
    QDialog dlg(owner ? owner : QApplication::activeWindow());
    dlg.setWindowTitle(request.title);
    dlg.setMinimumWidth(420);
    auto* outer = new QVBoxLayout(&dlg);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Upper band: icon, main instruction, content.
    auto* upper = new QWidget(&dlg);
    // Without this the band would not paint the white set in its palette below.
    upper->setAutoFillBackground(true);
    QPalette pal = upper->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 255));
    upper->setPalette(pal);
    auto* upperRow = new QHBoxLayout(upper);
    upperRow->setContentsMargins(14, 14, 14, 14);
    upperRow->setSpacing(12);
    // TaskIcon::None gives a null icon; no label is added then, and the texts take the full width.
    if (const QIcon icon = iconOf(request.mainIcon, dlg.style()); !icon.isNull()) {
        auto* pic = new QLabel(upper);
        pic->setPixmap(icon.pixmap(32, 32));
        upperRow->addWidget(pic, 0, Qt::AlignTop);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    if (!request.mainInstruction.isEmpty()) {
        QLabel* main = textLabel(request.mainInstruction, request.markup, upper);
        QFont f = main->font();
        f.setPointSizeF(f.pointSizeF() * 1.25);
        main->setFont(f);
        main->setStyleSheet(QStringLiteral("color:#1f3f8f"));
        texts->addWidget(main);
    }
    if (!request.content.isEmpty())
        texts->addWidget(textLabel(request.content, request.markup, upper));
    upperRow->addLayout(texts, 1);
    outer->addWidget(upper);

    // Buttons: a caption of several lines becomes a command link with its description.
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(14, 10, 14, 10);
    buttonRow->addStretch(1);
    // Stays 0 when the dialog is closed without a button, so button ids should differ from 0 to be
    // told apart from that.
    int answer = 0;
    bool first = true;
    for (const TaskDialogButton& b : request.shownButtons()) {
        const QString caption = request.markup ? MarkupToPlainText(b.caption) : b.caption;
        const int nl = caption.indexOf(u'\n');
        QAbstractButton* button = nullptr;
        // "Save\nKeep the changes" becomes a link titled "Save" with the rest as its description,
        // further line breaks folded into spaces. A caption that begins with a line break has nl
        // at 0 and stays a push button.
        if (nl > 0) {
            auto* link =
                new QCommandLinkButton(caption.left(nl), caption.mid(nl + 1).simplified(), &dlg);
            link->setMinimumWidth(260);
            button = link;
        } else {
            auto* push = new QPushButton(caption, &dlg);
            push->setDefault(first);
            button = push;
        }
        first = false;
        // Copied because the click comes during exec(), when the loop variable is gone; the dialog
        // and the answer outlive exec() and can be captured by reference.
        const int id = b.id;
        QObject::connect(button, &QAbstractButton::clicked, &dlg, [&dlg, &answer, id] {
            answer = id;
            dlg.accept();
        });
        buttonRow->addWidget(button);
    }
    outer->addLayout(buttonRow);

    if (!request.footer.isEmpty()) {
        auto* line = new QFrame(&dlg);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        outer->addWidget(line);
        auto* footerRow = new QHBoxLayout;
        footerRow->setContentsMargins(14, 8, 14, 10);
        if (const QIcon icon = iconOf(request.footerIcon, dlg.style()); !icon.isNull()) {
            auto* pic = new QLabel(&dlg);
            pic->setPixmap(icon.pixmap(16, 16));
            footerRow->addWidget(pic, 0, Qt::AlignTop);
        }
        footerRow->addWidget(textLabel(request.footer, request.markup, &dlg), 1);
        outer->addLayout(footerRow);
    }
    // Blocks in a local event loop until a button accepts the dialog or the user dismisses it.
    dlg.exec();
    return answer;
}

void InstallTaskDialogs(QWidget* owner)
{
    // The handler may outlive the owner. The pointer then reads as null, and ExecTaskDialog falls
    // back to the active window.
    QPointer<QWidget> o(owner);
    SetTaskDialogHandler([o](const TaskDialogRequest& r) { return ExecTaskDialog(r, o.data()); });
}

TaskDialogRecorder::TaskDialogRecorder()
{
    // The handler captures this object, so it has to be taken out before the object dies, as the
    // destructor does. Scripted answers are used up in the order they were added and are not
    // checked against the buttons of the request.
    m_previous = SetTaskDialogHandler([this](const TaskDialogRequest& r) {
        m_dialogs.append(r);
        if (!m_script.isEmpty()) return m_script.takeFirst();
        return r.shownButtons().first().id;
    });
}

TaskDialogRecorder::~TaskDialogRecorder()
{
    SetTaskDialogHandler(std::move(m_previous));
}

} // namespace kalvor::ui
