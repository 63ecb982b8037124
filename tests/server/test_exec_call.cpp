// Reading the procedure calls the modules send, and binding their values to
// a procedure's parameters.
#include "platform/db/serverprocedure.h"
#include "platform/db/tsqltext.h"
#include "tests/common/testutil.h"

#include <gtest/gtest.h>

namespace kalvor::db::test
{
namespace
{

// A call as text: "name(a=value:Type, ...)", or the server error's number.
QString Describe(const QString& text)
{
    // ParseProcedureCall has three outcomes and each gets its own text: an empty result is "no
    // call", a call is spelled out, and a ServerError is caught below. One table of strings can
    // therefore check good calls, plain SQL and bad calls alike.
    try {
        const auto call = ParseProcedureCall(text);
        if (!call) return QStringLiteral("no call");
        QStringList args;
        // Arguments are written in the order they are held, without sorting. One passed by
        // position has an empty name, so `5` comes out as "=5l".
        for (const auto& [name, v] : call->arguments) {
            QString s = name + u'=';
            switch (v.type()) {
            case VarType::Null:
                s += QStringLiteral("NULL");
                break;
            case VarType::Empty:
                // The keyword DEFAULT arrives as Empty, apart from NULL, so that binding can later
                // tell "use the declared default" from "pass null".
                s += QStringLiteral("DEFAULT");
                break;
            case VarType::String:
                // The quotes keep the text '12' apart from the number 12. Quotes inside the value
                // are not escaped, so `''''` shows as "'" between double quotes.
                s += u'"' + v.stringValue() + u'"';
                break;
            default:
                // The suffix shows the type chosen for a number: 1e3 gives "1000d" although it is
                // whole, while +2 gives "2l". Any type not handled above also ends in "l".
                s += CStr(v) + (v.type() == VarType::Double ? u'd' : u'l');
            }
            args << s;
        }
        return call->name + u'(' + args.join(u',') + u')';
    } catch (const tsql::ServerError& e) {
        return QStringLiteral("error %1").arg(e.number());
    }
}

TEST(ExecCall, ReadsTheTextsTheModulesSend)
{
    // CStr follows the regional settings, so the decimal sign is fixed here; otherwise -3.5 could
    // print with a comma and miss "-3.5d".
    const kalvor::test::ScopedRegional dot(u'.', u',');
    struct Case {
        const char* text;
        const char* expected;
    };
    // Unquoted words such as `etape` are read as strings. Error 105 is an unclosed quote: in
    // `'Nume='O'Brien''` the string ends after `Nume=`, a new one opens before `Brien`, and the
    // final doubled quote counts as a character, so nothing closes it. @a and @A are the same
    // name, hence 8143, and a positional value after a named one gives 119.
    const Case cases[] = {
        {"EXEC procConsumPTCT @CodPT=12,@Anul=2024,@Luna=1,@Tip='INC'",
         "procConsumPTCT(CodPT=12l,Anul=2024l,Luna=1l,Tip=\"INC\")"},
        {"  exec   procX   @a = 'x' ,  @b=-3.5 ;  ", "procX(a=\"x\",b=-3.5d)"},
        {"EXEC procX @a='O''Brien',@b='',@c=''''", "procX(a=\"O'Brien\",b=\"\",c=\"'\")"},
        {"EXEC procIndexKet @codContor='''123''',@TableOrViewName='Ian2024'",
         "procIndexKet(codContor=\"'123'\",TableOrViewName=\"Ian2024\")"},
        {"EXEC procDLookUp @ColumnName='DEN_PT + '' - '' + "
         "DEN_C',@TableOrViewName='Ian2024...coef',"
         "@Criteria='Cod=''7'''",
         "procDLookUp(ColumnName=\"DEN_PT + ' - ' + DEN_C\",TableOrViewName=\"Ian2024...coef\","
         "Criteria=\"Cod='7'\")"},
        {"EXECUTE dbo.procX @a=NULL,@b=DEFAULT,@c=N'Ţară'", "procX(a=NULL,b=DEFAULT,c=\"Ţară\")"},
        {"EXEC procLocalizare @numeDataBase=etape,@numeCamp=cod,@CodPT=-7",
         "procLocalizare(numeDataBase=\"etape\",numeCamp=\"cod\",CodPT=-7l)"},
        {"EXEC procX @d='2024-03-01',@n=+2,@e=1e3", "procX(d=\"2024-03-01\",n=2l,e=1000d)"},
        {"EXEC procX 5, 'a', @c=1", "procX(=5l,=\"a\",c=1l)"},
        {"procNomContori", "procNomContori()"},
        {"[procNomContori];", "procNomContori()"},
        {"EXEC procDebransariApartamentePTCT", "procDebransariApartamentePTCT()"},
        {"SELECT * FROM nombloc", "no call"},
        {"nombloc A", "no call"},
        {"", "no call"},
        {"EXEC", "error 102"},
        {"EXEC procX @a=", "error 102"},
        {"EXEC procX @a='x',", "error 102"},
        {"EXEC procX @a 'x'", "error 102"},
        {"EXEC procX @a='x' @b=1", "error 102"},
        {"EXEC procX @a=@b", "error 102"},
        {"EXEC procX @a='x", "error 105"},
        {"EXEC procX @Criteria='Nume='O'Brien''", "error 105"},
        {"EXEC procX @a=1,@A=2", "error 8143"},
        {"EXEC procX @a=1, 2", "error 119"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST(ExecCall, BindsValuesToTheDeclaredParameters)
{
    // Parameters are read from the lines starting `--@`; the first line, a plain comment, adds
    // none. @Cod alone has no default and so must be supplied.
    const Procedure p = ParseProcedure(QStringLiteral("procX"),
                                       QStringLiteral("-- A test procedure.\n"
                                                      "--@Cod int\n"
                                                      "--@Tip varchar(3) = 'ACM'\n"
                                                      "--@Suma decimal(10, 2) = NULL\n"
                                                      "--@Data datetime = '2024-01-31'\n"
                                                      "SELECT @Cod, @Tip, @Suma, @Data;\n"));
    ASSERT_EQ(p.parameters.size(), 4u);
    // The parsed call is dereferenced without a check, so each text passed here has to be a real
    // call, not one that yields "no call".
    auto bind = [&](const char* call) {
        try {
            QStringList out;
            for (const auto& [name, v] :
                 BindArguments(p, *ParseProcedureCall(QString::fromUtf8(call))))
                out << name + u'=' + (v.isNull() ? QStringLiteral("NULL") : CStr(v));
            return out.join(u' ');
        } catch (const tsql::ServerError& e) {
            return QStringLiteral("error %1: ").arg(e.number()) + e.message();
        }
    };
    const kalvor::test::ScopedRegional dot(u'.', u',');
    EXPECT_EQ(bind("EXEC procX @Cod=7"), "@Cod=7 @Tip=ACM @Suma=NULL @Data=31.01.2024");
    // Names match in any case but come back as declared, and values take the declared type: '12'
    // binds to the int and 5 to the varchar.
    EXPECT_EQ(bind("EXEC procX @cod='12',@TIP=5,@Suma='2.5',@Data='2024-02-29 10:30:00'"),
              "@Cod=12 @Tip=5 @Suma=2.5 @Data=29.02.2024 10:30:00");
    // The first value goes to @Cod by position, and DEFAULT in second place picks up 'ACM'.
    EXPECT_EQ(bind("EXEC procX 3, DEFAULT"), "@Cod=3 @Tip=ACM @Suma=NULL @Data=31.01.2024");
    EXPECT_EQ(bind("EXEC procX @Cod=1,@Data='2024-3-5'"),
              "@Cod=1 @Tip=ACM @Suma=NULL @Data=05.03.2024");
    EXPECT_EQ(bind("EXEC procX @Cod=1,@Data='20240305 7:05'"),
              "@Cod=1 @Tip=ACM @Suma=NULL @Data=05.03.2024 07:05:00");
    EXPECT_EQ(bind("EXEC procX @Tip='INC'"),
              "error 201: Procedure or function 'procX' expects parameter '@Cod', which was not "
              "supplied.");
    EXPECT_EQ(bind("EXEC procX @Cod=1,@Luna=2"),
              "error 8145: @Luna is not a parameter for procedure procX.");
    EXPECT_EQ(bind("EXEC procX @Cod='unu'"),
              "error 8114: Error converting data type varchar to int.");
    // Day-first text is refused, although CStr prints dates that way. Only the number is compared:
    // "error 241" is nine characters long.
    EXPECT_EQ(bind("EXEC procX @Cod=1,@Data='31.01.2024'").left(9), "error 241");
    EXPECT_EQ(bind("EXEC procX @Cod=1,@Data='2024-02-30'").left(9), "error 241");
    // Five values for four parameters.
    EXPECT_EQ(bind("EXEC procX 1,2,3,4,5").left(10), "error 8144");
}

} // namespace
} // namespace kalvor::db::test
