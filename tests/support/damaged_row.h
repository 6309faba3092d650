#pragma once
// Damage to one row of a store file, as a disk fault in the middle of the file leaves it: the file
// page that holds `words` (a run of bytes found once in the file, well inside a long text, so on
// one of the text's overflow pages) is overwritten. The file still opens and its other rows read as
// before; the row holding that text can no longer be read, as its overflow chain is broken. The
// store must be closed (its journal written into the file).

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

namespace test_support {

inline void damagePageHolding(const std::filesystem::path& file, const QByteArray& words)
{
    const auto wal = std::filesystem::path(file.string() + "-wal");
    ASSERT_FALSE(std::filesystem::exists(wal) && std::filesystem::file_size(wal) > 0) << "the store is closed";
    QFile f(QString::fromStdString(file.string()));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray bytes = f.readAll();
    ASSERT_GT(bytes.size(), 100);
    const int pageSize = (std::uint8_t(bytes[16]) << 8) | std::uint8_t(bytes[17]);
    const qsizetype at = bytes.indexOf(words);
    ASSERT_GT(at, 0);
    ASSERT_EQ(bytes.indexOf(words, at + 1), -1);
    ASSERT_TRUE(f.seek(at / pageSize * pageSize));
    ASSERT_EQ(f.write(QByteArray(pageSize, char(0xFF))), pageSize);
}

// A text of numbered words, long enough to lie mostly on overflow pages: "w00000 w00001 ...".
inline QString numberedWords(int count = 3000)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("w%1 ").arg(i, 5, 10, QLatin1Char('0'));
    return text;
}

} // namespace test_support
