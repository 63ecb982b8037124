// One resource library: a Qt binary resource file whose pictures other code
// reads under root(). Init loads it in place of any earlier one; the library
// is released when another name is given or the object ends.
#pragma once

#include <QString>

namespace kalvor {

class CResource {
public:
    CResource() = default;
    ~CResource();
    CResource(const CResource&) = delete;
    CResource& operator=(const CResource&) = delete;

    QString FileName() const { return m_fileName; }
    // Calls Init; its error passes to the caller.
    void setFileName(const QString& fileName) { Init(fileName); }
    // Non-zero while a library is loaded.
    int hModule() const { return m_handle; }
    // The resource path under which the loaded library's files lie (":/...").
    QString root() const;

    // Loads the library named by a program path. False for an empty name;
    // a library that cannot be loaded raises VbError 0x80040D2F, source
    // "CResource.Init", "CResource component failure in Function Init".
    bool Init(const QString& resourceFile);

    static constexpr int InitFailure = int(0x80040D2Fu);

private:
    void release();

    QString m_fileName;
    QString m_hostPath;
    int m_handle = 0;
};

} // namespace kalvor
