// The two per-employee documents of the staff reports dialog: the employer's
// certificate for travel between home and workplace (its wording from
// NOM_MESAJE and two options) and the consent declaration for the
// processing of personal data (its wording fixed here).
#pragma once

#include "personnel/leavedocuments.h"

namespace kalvor::personnel
{

// The certificate's thirteen texts for one record (NUME, PRENUME, CNP,
// CodJudet), in the order TextTitlu, TextArt1 ... TextData; the employer's
// name, registered office and administrative seat are Supplier()'s.
QStringList CertificateTexts(const std::function<Variant(const char* field)>& field, const ParagraphLookup& paragraph);
// The declaration's seven texts (AngajatText, Art1Text ... Art6Text); the
// employer's name, office and e-mail are Supplier()'s.
QStringList DeclarationTexts(const std::function<Variant(const char* field)>& field);

std::unique_ptr<report::Report> MakeCertificate();
std::unique_ptr<report::Report> MakeDeclaration();

// The shared instances the dialog shows.
report::Report& Certificate();
report::Report& Declaration();

// The declaration bound by itself: the database file and the query its data
// control opens when the report starts (either empty: the rows handed over).
void SetDeclarationSource(report::Report& declaration, const QString& dbName, const QString& sql);

} // namespace kalvor::personnel
