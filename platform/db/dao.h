// The vocabulary the modules speak to the database layer, numbered as the
// classic data-access objects number it: field types, recordset kinds and
// options, attribute bits, and the engine's error numbers with their texts.
#pragma once

#include "platform/sys/variant.h"

#include <QString>

#include <utility>
#include <vector>

namespace kalvor::db
{

// Field types.
inline constexpr int dbBoolean = 1;
inline constexpr int dbByte = 2;
inline constexpr int dbInteger = 3;
inline constexpr int dbLong = 4;
inline constexpr int dbCurrency = 5;
inline constexpr int dbSingle = 6;
inline constexpr int dbDouble = 7;
inline constexpr int dbDate = 8;
inline constexpr int dbBinary = 9;
inline constexpr int dbText = 10;
inline constexpr int dbLongBinary = 11;
inline constexpr int dbMemo = 12;
inline constexpr int dbGUID = 15;
inline constexpr int dbBigInt = 16;
inline constexpr int dbDecimal = 20;

// Recordset kinds (OpenRecordset's type).
inline constexpr int dbOpenTable = 1;
inline constexpr int dbOpenDynaset = 2;
inline constexpr int dbOpenSnapshot = 4;
inline constexpr int dbOpenForwardOnly = 8;

// Options of OpenRecordset and Execute.
inline constexpr int dbDenyWrite = 1;
inline constexpr int dbReadOnly = 4;
inline constexpr int dbAppendOnly = 8;
inline constexpr int dbSQLPassThrough = 64;
inline constexpr int dbFailOnError = 128;
inline constexpr int dbForwardOnly = 256;
inline constexpr int dbSeeChanges = 512;

// Recordset.EditMode.
inline constexpr int dbEditNone = 0;
inline constexpr int dbEditInProgress = 1;
inline constexpr int dbEditAdd = 2;

// Field.Attributes.
inline constexpr int dbFixedField = 1;
inline constexpr int dbVariableField = 2;
inline constexpr int dbAutoIncrField = 16;
inline constexpr int dbUpdatableField = 32;

// TableDef.Attributes.
inline constexpr int dbAttachExclusive = 0x10000;
inline constexpr int dbAttachSavePWD = 0x20000;
inline constexpr int dbAttachedODBC = 0x20000000;
inline constexpr int dbAttachedTable = 0x40000000;

// Relation.Attributes.
inline constexpr int dbRelationUnique = 1;
inline constexpr int dbRelationDontEnforce = 2;

// QueryDef.Type.
inline constexpr int dbQSelect = 0;
inline constexpr int dbQCrosstab = 16;
inline constexpr int dbQDelete = 32;
inline constexpr int dbQUpdate = 48;
inline constexpr int dbQAppend = 64;
inline constexpr int dbQMakeTable = 80;
inline constexpr int dbQDDL = 96;
inline constexpr int dbQSQLPassThrough = 112;
inline constexpr int dbQSetOperation = 128;

// OpenDatabase on an ODBC connect string: how the driver manager may ask for
// what the string lacks. The layer never asks, whatever is given.
inline constexpr int dbDriverComplete = 0;
inline constexpr int dbDriverNoPrompt = 1;
inline constexpr int dbDriverPrompt = 2;
inline constexpr int dbDriverCompleteRequired = 3;

// CreateDatabase options and its default locale text; a ";pwd=" part of the
// locale text sets the database password.
inline constexpr int dbEncrypt = 2;
inline constexpr int dbVersion40 = 64;
inline constexpr const char* dbLangGeneral = ";LANGID=0x0409;CP=1252;COUNTRY=0";

// The engine's error numbers.
namespace daoerr
{
inline constexpr int ObjectNotSet = 91;
inline constexpr int InvalidArgument = 3001;
inline constexpr int TableExists = 3010;
inline constexpr int ObjectNotFound = 3011;
inline constexpr int ObjectExists = 3012;
inline constexpr int UpdateWithoutEdit = 3020;
inline constexpr int NoCurrentRecord = 3021;
inline constexpr int Duplicate = 3022;
inline constexpr int FileNotFound = 3024;
inline constexpr int ReadOnly = 3027;
inline constexpr int BadPassword = 3031;
inline constexpr int DiskError = 3043;
inline constexpr int InvalidPath = 3044;
inline constexpr int FileInUse = 3045;
inline constexpr int CannotOpen = 3049;
inline constexpr int TooFewParameters = 3061;
inline constexpr int CannotExecuteSelect = 3065;
inline constexpr int SyntaxError = 3075;
inline constexpr int InputTableNotFound = 3078;
inline constexpr int AmbiguousField = 3079;
inline constexpr int UndefinedFunction = 3085;
inline constexpr int UnknownInsertField = 3127;
inline constexpr int InvalidName = 3125;
inline constexpr int OdbcCallFailed = 3146;
inline constexpr int OdbcConnectionFailed = 3151;
inline constexpr int InvalidBookmark = 3159;
inline constexpr int FieldTooSmall = 3163;
inline constexpr int FieldNotUpdatable = 3164;
inline constexpr int RecordDeleted = 3167;
inline constexpr int NoInstallableIsam = 3170;
// A write whose record another user changed meanwhile.
inline constexpr int DataChanged = 3197;
inline constexpr int RelatedRecordRequired = 3201;
inline constexpr int DatabaseExists = 3204;
inline constexpr int Locked = 3218;
inline constexpr int InvalidOperation = 3219;
inline constexpr int NotSupported = 3251;
inline constexpr int InvalidFieldType = 3259;
inline constexpr int ExternalFormat = 3274;
inline constexpr int NoFieldDefined = 3264;
inline constexpr int ItemNotFound = 3265;
inline constexpr int RequiredNull = 3314;
inline constexpr int UnrecognizedFormat = 3343;
inline constexpr int NumericOverflow = 3349;
inline constexpr int ValueCountMismatch = 3346;
inline constexpr int OpenedExclusively = 3356;
inline constexpr int ObjectInvalid = 3420;
inline constexpr int ConversionError = 3421;
} // namespace daoerr

// Values bound by name to the parameters of an SQL text (":name", "@name";
// the name may be given without its prefix).
using Params = std::vector<std::pair<QString, Variant>>;

// The engine's text for an error number, with "|" in it replaced by arg.
QString DaoErrorText(int number, const QString& arg = {});

} // namespace kalvor::db
