// Replays one fuzz target's corpus (every file of the folder named on the command line, or of the
// folder the build gave) through its entry point, without fuzzing: a fixed fault stays fixed.
#include "fuzz/support/fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

TEST(FuzzCorpus, EveryInputPasses)
{
    const QDir corpus(QStringLiteral(FUZZ_CORPUS_DIR));
    ASSERT_TRUE(corpus.exists()) << FUZZ_CORPUS_DIR;
    const QFileInfoList files = corpus.entryInfoList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty()) << "no seeds in " << FUZZ_CORPUS_DIR;
    QString current;
    fuzz::setFailureHandler([&](const char* what) { ADD_FAILURE() << current.toStdString() << ": " << what; });
    for (const QFileInfo& file : files) {
        current = file.fileName();
        QFile in(file.filePath());
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << current.toStdString();
        const QByteArray input = in.readAll();
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.constData()), size_t(input.size()));
    }
}

} // namespace
