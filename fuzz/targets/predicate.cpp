// Predicate texts from outside: parsed, compiled for an entity with an attribute of every kind,
// and tested against a row. The oracle: parsing never crashes or recurses without bound, a text
// is either valid or has an error that says why, and compiling a valid one either works or fails
// with a status (never a crash).
#include "fuzz/support/fuzz_support.h"

#include "kit/store/detail/predicate_tree.h"
#include "kit/store/model.h"
#include "kit/store/predicate.h"

#include <QDateTime>

namespace {

const kit::store::Entity& entity()
{
    static const kit::store::Model model = [] {
        kit::store::Model m;
        m.entity("Note").text("key").text("body").integer("n").decimal("x").date("when").boolean("flag");
        return m;
    }();
    return *model.entities().front();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 64 * 1024)
        return 0;
    // Up to three arguments of different kinds, so that placeholders are bound too.
    const QVariantList args[] = {{}, {QStringLiteral("v")}, {QStringLiteral("v"), 3}, {QStringLiteral("v"), 3, 2.5}};
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QVariantList& arguments : args) {
        const kit::store::Predicate p(text, arguments);
        fuzz::expect(p.isValid() == p.error().isEmpty(), "invalid exactly when there is an error");
        if (!p.isValid())
            continue;
        kit::store::detail::CompiledPredicate compiled;
        if (!kit::store::detail::compilePredicate(p.root().get(), entity(), compiled))
            continue;
        const std::vector<QVariant> row{QStringLiteral("v"), QStringLiteral("Café"), 3, 2.5,
                                        QDateTime::fromSecsSinceEpoch(0, Qt::UTC), true};
        (void)kit::store::detail::matches(compiled, row);
        (void)kit::store::detail::matches(compiled, std::vector<QVariant>(row.size()));
    }
    return 0;
}
