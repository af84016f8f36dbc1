// Files with random damage: whatever the header, descriptors or records hold, the road ends
// with a message of its own and reads nothing outside its buffers (run under the sanitizers).
#include "ibt/ibtwriter.h"
#include "ibttestsupport.h"
#include "plugins/ibt/ibtimport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace {

// Builds a small well-formed recording, then overwrites random bytes or cuts the file short and
// imports each result from disk. Every round starts from the same undamaged bytes, so damage does
// not add up. The importer's messages are collected through a callback and checked together with
// the laps it returns.
IbtTest::IbtWriter baseWriter()
{
    IbtTest::IbtWriter w;
    w.addVariable("SessionTick", int(IbtVarType::Int));
    w.addVariable("IsOnTrack", int(IbtVarType::Bool));
    w.addVariable("Lap", int(IbtVarType::Int));
    w.addVariable("LapDistPct", int(IbtVarType::Float), 1, "%");
    w.addVariable("CarIdxLapDistPct", int(IbtVarType::Float), 64, "%");
    w.addVariable("SessionTime", int(IbtVarType::Double), 1, "s");
    w.setSessionInfo(IbtTest::sessionDescription());
    for (int i = 0; i < 20; ++i) {
        const int r = w.addRecord();
        w.setValue(r, 0, i);
        w.setValue(r, 1, 1);
        w.setValue(r, 2, 1 + i / 10);
        w.setValue(r, 3, (i % 10) / 10.0);
    }
    return w;
}

TEST(RandomCorruption, EveryImportEndsWithItsOwnMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("damaged.ibt");
    const QByteArray base = baseWriter().bytes();
    // The 6 is the number of variables baseWriter() adds and must follow it. The area is 1008
    // bytes long.
    const int headerArea = 144 + 6 * 144; // header, sub-header and descriptors
    // The fixed seed gives the same sequence on each run, so a failing round can be repeated.
    std::mt19937 random(20261231);

    for (int round = 0; round < 400; ++round) {
        QByteArray bytes = base;
        const int damage = 1 + int(random() % 6);
        for (int k = 0; k < damage; ++k) {
            // Every fourth round may hit any byte; the others aim at the header area, which the
            // records would otherwise outweigh.
            const int at = int(random() % (round % 4 == 0 ? bytes.size() : headerArea));
            bytes[at] = char(random());
        }
        // The new length runs from 0 to one less than the full size, so an empty file can occur.
        if (round % 5 == 0)
            bytes.truncate(int(random() % bytes.size()));
        ASSERT_TRUE(IbtTest::writeFile(path, bytes));

        QStringList texts;
        QList<int> levels;
        const auto laps = IbtImport::importFile(
            path, IbtTest::ibtFormat(), [&](const QString &text, int level) {
                texts << text;
                levels << level;
            });
        SCOPED_TRACE(round);
        ASSERT_EQ(texts.size(), 3);
        // Level -2 on the last message means the import failed, and then no laps may be returned.
        if (levels.last() == -2)
            EXPECT_TRUE(laps.isEmpty());
        else
            EXPECT_TRUE(texts.last().startsWith("Done in "));
    }
}

} // namespace
