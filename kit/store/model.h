#pragma once
// The entity model of a store, declared in code. An entity is one table; an attribute is one
// column of one of six kinds. Opening a store with a model creates missing tables and columns
// (lightweight migration: entities and attributes may be added, never changed or removed).
//
//     kit::store::Model model;
//     model.entity("Page")
//         .text("pagePadID", kit::store::Indexed)
//         .integer("pageNO")
//         .image("drawdata", std::make_shared<MyPngTransformer>());
//
// Names must be plain identifiers (letters, digits, "_", not starting with a digit).

#include <QAnyStringView>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace kit::store {

enum class AttributeKind {
    Text,    // QString
    Integer, // qint64
    Decimal, // single precision; read back as the float's value in a double
    Date,    // QDateTime, millisecond resolution
    Boolean, // bool
    Image,   // a value (normally QImage) stored as bytes through a ValueTransformer
};

// Turns an attribute's value into the bytes stored in the file and back. Called on whichever
// thread saves or reads the row (the main thread or the store's writer thread), so it must not
// touch shared state.
class ValueTransformer {
public:
    virtual ~ValueTransformer() = default;
    // The stored form of value; an empty array stores no value.
    virtual QByteArray transformedValue(const QVariant& value) const = 0;
    // The value of stored bytes; a null QVariant when they cannot be read.
    virtual QVariant reverseTransformedValue(const QByteArray& data) const = 0;
    virtual bool allowsReverseTransformation() const { return true; }
};

// Attribute options.
enum AttributeOption { NoOption = 0, Indexed = 1 };

// An order of texts other than by their code points (a language's, say). A text attribute sorted
// in it keeps an index in that order, so that the file hands its rows over in order without
// comparing them. The engine knows the order by name on every connection to the file; the version
// names the rules behind compare(), and a new version has the index built again.
struct Collation {
    QString name;    // a plain identifier
    QString version; // any text; changes whenever compare() may order two texts otherwise
    // < 0, 0 or > 0 as a sorts before, with or after b. Called on any thread, from several at once.
    std::function<int(QStringView a, QStringView b)> compare;
};

struct Attribute {
    QString name;
    AttributeKind kind = AttributeKind::Text;
    std::shared_ptr<const ValueTransformer> transformer; // Image attributes only
    bool indexed = false;
    std::shared_ptr<const Collation> collation; // Text attributes only: sorted, and indexed, in it
    QStringList alongside; // with a collation: attributes its index holds too (see Entity::text)
};

class Entity {
public:
    explicit Entity(QString name) : name_(std::move(name)) {}

    Entity& text(const QString& name, AttributeOption option = NoOption);
    // A text attribute that sorts in collation, with an index in that order (ties in key order)
    // that also holds the attributes named alongside: a walk in that order under a condition on
    // them reads no row.
    Entity& text(const QString& name, std::shared_ptr<const Collation> collation, const QStringList& alongside = {});
    Entity& integer(const QString& name, AttributeOption option = NoOption);
    Entity& decimal(const QString& name, AttributeOption option = NoOption);
    Entity& date(const QString& name, AttributeOption option = NoOption);
    Entity& boolean(const QString& name, AttributeOption option = NoOption);
    Entity& image(const QString& name, std::shared_ptr<const ValueTransformer> transformer);

    const QString& name() const { return name_; }
    const std::vector<Attribute>& attributes() const { return attributes_; }
    // Index of the attribute in attributes(), or -1.
    int indexOf(QAnyStringView attribute) const;
    const Attribute* find(QAnyStringView attribute) const;

private:
    Entity& add(const QString& name, AttributeKind kind, AttributeOption option,
                std::shared_ptr<const ValueTransformer> transformer = {});
    QString name_;
    std::vector<Attribute> attributes_;
};

class Model {
public:
    Model() = default;
    // Copies are deep: a store keeps its own copy of the model it was opened with.
    Model(const Model& other);
    Model& operator=(const Model& other);
    Model(Model&&) = default;
    Model& operator=(Model&&) = default;

    // Adds an entity (or returns the one of that name) for declaring its attributes.
    Entity& entity(const QString& name);

    const std::vector<std::shared_ptr<Entity>>& entities() const { return entities_; }
    int indexOf(QAnyStringView entity) const;
    const Entity* find(QAnyStringView entity) const;
    // The collations the attributes sort in, each once.
    std::vector<std::shared_ptr<const Collation>> collations() const;

private:
    std::vector<std::shared_ptr<Entity>> entities_;
};

// True when name can be used as an entity or attribute name.
bool isValidName(QAnyStringView name);

} // namespace kit::store
