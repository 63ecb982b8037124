/*
 * Tells the user about errors, logs them, and sorts failed writes into messages. GuardedWrite runs
 * a write and sends its outcome one of two ways: a record changed or deleted meanwhile goes to
 * StaleWriteBox, another error to ReportError. ReportError hands over to the installed reporter,
 * or directly to ShowErrorReport when there is none or when the call comes from inside a reporter.
 * ShowErrorReport writes the log first and then shows the box, so a failing log does not suppress
 * it. The only state kept is a flag per thread that marks a report in progress.
 */
#include "app/modErrors.h"

#include "app/modGlobals.h"
#include "platform/db/dao.h"
#include "platform/sys/vberror.h"
#include "platform/sys/codepage.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/programfolder.h"
#include "platform/sys/winpath.h"
#include "platform/ui/kalvorform.h"

#include <QDateTime>
#include <QFile>

namespace kalvor {

QString ErrorLogPath() { return sys::ProgramFolder() + QStringLiteral("\\Erori.log"); }

QString ErrorBoxTitle()
{
    // A part the version lacks is read as an empty text and becomes 0, so "16.4" would end in
    // ".0000".
    const QStringList v = AppVersion.split(u'.');
    // Numbers written with the blank the runtime reserves for the sign.
    auto str = [](const QString& n) { return u' ' + QString::number(n.toInt()); };
    return QStringLiteral("Eroare! Versiune program: ") + str(v.value(0)) + u'.' + str(v.value(1)) +
           u'.' + QStringLiteral("%1").arg(v.value(2).toInt(), 4, 10, QLatin1Char('0'));
}

void ReportError(const QString& module, const QString& procedure, int number,
                 const QString& description)
{
    // A reporter that itself calls ReportError ends in the box, not in a loop.
    static thread_local bool reporting = false;
    if (reporting || !ui::HasErrorReporter()) {
        ShowErrorReport(module, procedure, number, description);
        return;
    }
    reporting = true;
    // Clears the flag on every way out, an exception from the reporter included. Left set, it
    // would make each later report on this thread bypass the installed reporter.
    struct Reset { ~Reset() { reporting = false; } } reset;
    ui::ReportFormError(module, procedure, number, description);
}

void ShowErrorReport(const QString& module, const QString& procedure, int number,
                     const QString& description)
{
    try {
        const QString when =
            QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        const QString entry = QStringLiteral("*** Eroare ") + when + QStringLiteral(" ***\r\n") +
                              QStringLiteral("Eroare   : ") + QString::number(number) + "\r\n" +
                              QStringLiteral("Modulul  : ") + module + "\r\n" +
                              QStringLiteral("Descriere: ") + description + "\r\n" +
                              QStringLiteral("Procedura: ") + procedure + "\r\n" + "\r\n";
        // The log path is kept in Windows form and mapped only here, for opening.
        QFile log(sys::MapPath(ErrorLogPath()));
        // Append creates a missing log and keeps the earlier entries. Text mode is not asked for,
        // so the "\r\n" line ends are written as they stand.
        if (log.open(QIODevice::Append)) log.write(sys::Encode(entry));
    } catch (...) {
        // The box below is what matters to the user.
    }
    // The error number goes to the log alone; the box gives description, procedure and module.
    const QString text = QStringLiteral("Eroare: ") + description + "\r\n" +
                         QStringLiteral("Procedura: ") + procedure + "\r\n" +
                         QStringLiteral("Modulul: ") + module + "\r\n" + "\r\n" +
                         QStringLiteral("Anuntati va rog administratorul ") + "\r\n" +
                         QStringLiteral("despre aceasta eroare aparuta. ") + "\r\n" +
                         QStringLiteral("Va rog notati informatiile afisate ") + "\r\n" +
                         QStringLiteral("mai sus in aceasta fereastra ") + "\r\n" +
                         QStringLiteral("si furnizati-le atunci cand anuntati eroarea.");
    MsgBox(text, vbCritical | vbOKOnly, ErrorBoxTitle());
}

// Any number other than RecordDeleted is worded as a change made on another computer, so callers
// pass only numbers that IsStaleWrite accepts.
void StaleWriteBox(const QString& record, int number)
{
    // A record deleted may have gone in this program as well as on another
    // workstation; only a change is another workstation's.
    const bool deleted = number == db::daoerr::RecordDeleted;
    MsgBox(record +
               (deleted ? QStringLiteral(" a fost sters(a) intre timp.")
                        : QStringLiteral(" a fost modificat(a) de pe alt calculator intre timp.")) +
               u'\n' + QStringLiteral("Operatia nu a avut loc; datele din fereastra au ramas neschimbate."),
           vbExclamation | vbOKOnly,
           deleted ? QStringLiteral("Inregistrare stearsa") : QStringLiteral("Inregistrare modificata"));
}

void NothingToSaveBox(const QString& why)
{
    MsgBox(QStringLiteral("Inregistrarea nu a fost salvata:") + u'\n' +
               (why.isEmpty() ? QStringLiteral("fereastra din care ati deschis-o a fost inchisa intre timp.") : why),
           vbExclamation | vbOKOnly, QStringLiteral("Salvare"));
}

bool IsStaleWrite(int number)
{
    return number == db::daoerr::RecordDeleted || number == db::daoerr::DataChanged;
}

bool GuardedWrite(const QString& module, const QString& procedure, const QString& record,
                  const std::function<long()>& write)
{
    // No row touched: the record is gone.
    int number = db::daoerr::RecordDeleted;
    try {
        if (write() > 0) return true;
    } catch (const VbError& e) {
        // Only the two stale-write errors go on to the box at the end; every other one is reported
        // here with its own number and text.
        if (!IsStaleWrite(e.number())) {
            ReportError(module, procedure, e.number(), e.description());
            return false;
        }
        number = e.number();
    } catch (const std::exception& e) {
        // A standard exception carries no engine number, so 0 is reported. An exception of any
        // other kind passes on to the caller.
        ReportError(module, procedure, 0, QString::fromLocal8Bit(e.what()));
        return false;
    }
    // Reached in two ways: the write touched no row, with number still RecordDeleted, or the
    // engine raised a stale-write error, whose number then picks the wording.
    StaleWriteBox(record, number);
    return false;
}

} // namespace kalvor
