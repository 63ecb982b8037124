// Helpers of the DBF engine tests: a temporary folder, file bytes, and a
// message recorder that answers every box with its default button.
#pragma once

#include "platform/dbf/clsDBF.h"
#include "platform/sys/msgbox.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>

namespace kalvor::test {

class DbfTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QByteArray bytes(const QString& name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const QString& name, const QByteArray& data) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
    }
    // The texts of the boxes shown so far.
    QStringList texts() const
    {
        QStringList out;
        for (const auto& b : rec.boxes()) out << b.text;
        return out;
    }
    static unsigned byteAt(const QByteArray& b, qsizetype i) { return static_cast<unsigned char>(b.at(i)); }

    QTemporaryDir m_dir;
    MessageRecorder rec;
};

inline Variant Text(const char* s) { return Variant(QString::fromUtf8(s)); }

} // namespace kalvor::test
