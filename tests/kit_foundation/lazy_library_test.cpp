// A library opened on first use, and the libraries tests load in its place.
#include "kit/foundation/lazy_library.h"

#include <gtest/gtest.h>

namespace {

struct MathLibrary {
    double (*cos)(double) = nullptr;
};

QString load(MathLibrary& table, const QString& name)
{
    return kit::openLibrary(name, [&table](void* library, QString& error) {
        kit::resolveFunction(library, "cos", table.cos, error);
    });
}

QString processName()
{
    return QStringLiteral("libm.so.6");
}

constinit kit::LazyLibrary<MathLibrary> math(load, processName, "Tests: the maths library could not be loaded: %1");

TEST(LazyLibrary, ATableHandedOutStaysWholeAfterAnotherLibraryTakesItsPlace)
{
    const MathLibrary* own = math.table();
    ASSERT_TRUE(own);
    EXPECT_EQ(own->cos(0), 1);

    math.setNameForTests(QStringLiteral("libm.so.6"));
    const MathLibrary* substitute = math.table();
    ASSERT_TRUE(substitute);
    EXPECT_NE(substitute, own);

    // Read on as a transfer on another thread would, while tests load other libraries.
    math.setNameForTests(QStringLiteral("libinkwright-absent.so"));
    QString why;
    EXPECT_FALSE(math.table(&why));
    EXPECT_TRUE(why.contains(QStringLiteral("libinkwright-absent.so"))) << why.toStdString();
    math.setNameForTests(QStringLiteral("libc.so.6")); // opens, but has no cos
    why.clear();
    EXPECT_FALSE(math.table(&why));
    EXPECT_TRUE(why.contains(QStringLiteral("cos"))) << why.toStdString();
    EXPECT_EQ(substitute->cos(0), 1);

    math.setNameForTests({});
    EXPECT_EQ(math.table(), own);
}

} // namespace
