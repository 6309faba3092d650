/*
 * Reads and writes the values of one Row through an Object handle. Reads go through value(), which
 * asks the row's context for what it has not loaded: one image, or every other attribute at once.
 * setValue converts the value, loads the whole row, stores the value, marks it changed, raises its
 * version and then tells the context.
 */
#include "kit/store/object.h"

#include "kit/foundation/log.h"
#include "kit/store/detail/predicate_tree.h"
#include "kit/store/detail/state.h"

namespace kit::store {

using detail::Row;

namespace {

// Returns -1 for an unknown name, logging it once per entity and attribute pair.
int attributeIndex(const Row& row, QAnyStringView attribute)
{
    const int a = row.info->indexOf(attribute);
    if (a < 0) {
        const QString name = attribute.toString();
        kit::logOnce(QStringLiteral("store-attr-%1.%2").arg(row.info->name(), name),
                     QStringLiteral("store: %1 has no attribute %2").arg(row.info->name(), name));
    }
    return a;
}

} // namespace

ObjectId Object::id() const
{
    return row_ ? ObjectId{row_->entity, row_->key} : ObjectId{};
}

QString Object::entity() const
{
    return row_ ? row_->info->name() : QString();
}

QVariant Object::value(QAnyStringView attribute) const
{
    if (!row_)
        return {};
    const int a = attributeIndex(*row_, attribute);
    if (a < 0)
        return {};
    // A row whose context has gone, or whose load fails, reads as no value and stays unloaded, so
    // a later read tries again.
    if (!row_->loaded[size_t(a)]) {
        const bool image = row_->info->attributes()[size_t(a)].kind == AttributeKind::Image;
        if (!row_->context || !(image ? row_->context->loadImage(*row_, a) : row_->context->loadPlain(*row_)))
            return {};
    }
    return row_->values[size_t(a)];
}

bool Object::hasValue(QAnyStringView attribute) const
{
    return !value(attribute).isNull();
}

QString Object::text(QAnyStringView attribute) const
{
    return value(attribute).toString();
}

std::int64_t Object::integer(QAnyStringView attribute) const
{
    return value(attribute).toLongLong();
}

double Object::real(QAnyStringView attribute) const
{
    return value(attribute).toDouble();
}

QDateTime Object::date(QAnyStringView attribute) const
{
    // Dates come back in local time, whatever time spec the row holds.
    return value(attribute).toDateTime().toLocalTime();
}

bool Object::boolean(QAnyStringView attribute) const
{
    return value(attribute).toBool();
}

QImage Object::image(QAnyStringView attribute) const
{
    return value(attribute).value<QImage>();
}

StoredImage Object::storedImage(QAnyStringView attribute) const
{
    StoredImage stored;
    if (!row_)
        return stored;
    const int a = attributeIndex(*row_, attribute);
    if (a < 0)
        return stored;
    const Attribute& attr = row_->info->attributes()[size_t(a)];
    // Only an image not yet loaded and with a transformer is read as raw bytes; anything else is
    // answered through value(), already decoded.
    if (row_->loaded[size_t(a)] || attr.kind != AttributeKind::Image || !attr.transformer) {
        stored.image = value(attribute).value<QImage>();
        return stored;
    }
    // The bytes go only into stored.data and the row stays unloaded. With no context or an
    // unreadable file, failed is set and transformer stays null.
    if (row_->context && row_->context->readStoredImage(*row_, a, stored.data))
        stored.transformer = attr.transformer;
    else
        stored.failed = true;
    return stored;
}

QImage StoredImage::decode() const
{
    // Without bytes or a transformer there is nothing to decode, so image is returned as it is.
    if (!image.isNull() || data.isEmpty() || !transformer)
        return image;
    return transformer->reverseTransformedValue(data).value<QImage>();
}

void Object::setImage(QAnyStringView attribute, const QImage& value)
{
    setValue(attribute, value.isNull() ? QVariant() : QVariant(value));
}

void Object::setValue(QAnyStringView attribute, const QVariant& value)
{
    if (!row_ || row_->deleted)
        return;
    const int a = attributeIndex(*row_, attribute);
    if (a < 0)
        return;
    const Attribute& attr = row_->info->attributes()[size_t(a)];
    QVariant typed;
    if (!value.isNull()) {
        if (attr.kind == AttributeKind::Image) {
            typed = value;
        } else {
            bool ok = false;
            // Non-image values go through the stored form and back, so the row holds what a read
            // from the file would give; ok false refuses the value before anything changes.
            typed = detail::fromStored(attr.kind, detail::toStored(attr.kind, value, &ok));
            if (!ok) {
                kit::log(QStringLiteral("store: %1 is not a value for %2.%3")
                             .arg(value.toString(), row_->info->name(), attr.name));
                return;
            }
        }
    }
    // A changed row is held whole: its unsaved values are matched and sorted in memory.
    if (row_->context)
        row_->context->loadPlain(*row_);
    row_->values[size_t(a)] = typed;
    // Marking it loaded keeps a later read from fetching the file's older value over this one.
    row_->loaded[size_t(a)] = 1;
    row_->changed[size_t(a)] = 1;
    // track() must come before the increment, since version stays empty until the first set.
    row_->track();
    ++row_->version[size_t(a)];
    if (row_->context)
        row_->context->noteChanged(row_);
}

bool Object::isInserted() const
{
    return row_ && row_->inserted;
}

bool Object::isDeleted() const
{
    return row_ && row_->deleted;
}

bool Object::hasChanges() const
{
    if (!row_)
        return false;
    // A deletion counts only while still pending in the context's changes; a saved deletion does
    // not.
    if (row_->inserted || (row_->deleted && row_->context && row_->context->changes.contains({row_->entity, row_->key})))
        return true;
    for (auto c : row_->changed)
        if (c)
            return true;
    return false;
}

} // namespace kit::store
