/*
 * Checks where openNotebookStore puts Tessaron.sqlite. It uses application support unless a copy
 * already sits in Documents, and then opens that copy. sqliteStoredWhere gives 1 for the
 * application-support case and 0 for the Documents case.
 */
#include "shell_store_fixture.h"

#include "kit/foundation/paths.h"
#include "shell/store/location.h"

#include <fstream>

using shelltest::HomeFixture;
namespace s = shell::store;

namespace {

TEST_F(HomeFixture, WithoutADocumentsCopyTheStoreLivesInApplicationSupport)
{
    kit::store::Store store;
    ASSERT_TRUE(s::openNotebookStore(store).ok());
    EXPECT_EQ(store.path(), kit::paths::applicationSupport() / "Tessaron.sqlite");
    EXPECT_TRUE(std::filesystem::exists(store.path()));
    EXPECT_EQ(s::sqliteStoredWhere(store.path()), 1);

    // A copy that appears in Documents later is not the store in use.
    std::filesystem::copy_file(store.path(), documents() / "Tessaron.sqlite");
    EXPECT_EQ(s::sqliteStoredWhere(store.path()), 1);
    store.close();
}

TEST_F(HomeFixture, ADocumentsCopyIsUsedWhenPresent)
{
    {
        // The seed store is written straight into Documents before openNotebookStore runs, so the
        // Documents file already exists.
        kit::store::Store seed;
        ASSERT_TRUE(seed.open(documents() / "Tessaron.sqlite", s::model()).ok());
        seed.create(s::entity::Pad).setText(s::pad::PadID, "in documents");
        ASSERT_TRUE(seed.save().ok());
    }
    kit::store::Store store;
    ASSERT_TRUE(s::openNotebookStore(store).ok());
    EXPECT_EQ(store.path(), documents() / "Tessaron.sqlite");
    EXPECT_EQ(s::sqliteStoredWhere(store.path()), 0);
    // One Pad proves the seeded file was opened rather than a new store.
    EXPECT_EQ(store.count(s::entity::Pad), 1);
    store.close();
    // An empty path gives 1, the same answer as the application-support store.
    EXPECT_EQ(s::sqliteStoredWhere({}), 1); // no store open: not the Documents copy
}

} // namespace
