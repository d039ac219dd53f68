// Every input the import fuzzer ever found a fault with, and the example
// files it starts from, run through the same harness as a regular test.

#include "importfuzz.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QStringList inputs()
{
    QStringList files;
    for (const char* folder : {KILVARA_TEST_DATA "/fuzz", KILVARA_TEST_DATA "/exchange", KILVARA_SOURCE_DIR "/examples"})
        for (const QFileInfo& f : QDir(QString::fromUtf8(folder)).entryInfoList(QDir::Files, QDir::Name))
            files << f.filePath();
    return files;
}

TEST(FuzzFindings, EveryKeptInputIsCheckedAndAppliedWithoutAFault)
{
    const QStringList files = inputs();
    ASSERT_FALSE(files.isEmpty());
    for (const QString& path : files) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = f.readAll();
        EXPECT_EQ(kilvara::fuzz::runImportCase(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                               static_cast<std::size_t>(bytes.size())),
                  0)
            << path.toStdString();
    }
}

} // namespace
