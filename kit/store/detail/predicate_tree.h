#pragma once
// Internal: the parsed form of a predicate, and its compiled form for one entity (SQL with bound
// values, and the same test for rows held in memory).

#include "kit/store/model.h"
#include "kit/store/status.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace kit::store::detail {

enum class CompareOp { Eq, Ne, Lt, Le, Gt, Ge, Contains };

struct PredicateNode {
    enum class Kind { And, Or, Not, Compare };
    Kind kind = Kind::Compare;
    std::vector<std::shared_ptr<const PredicateNode>> children; // And, Or: two or more; Not: one

    // Compare
    QString attribute;
    CompareOp op = CompareOp::Eq;
    int foldFlags = 0;          // CONTAINS[c], [d], [cd]
    QVariant operand;           // null for NIL
    char placeholder = 0;       // 'i' (whole number), 'f' (decimal), '@' (any) or 0 (a literal)
};

// A predicate bound to one entity: attribute names resolved, operands in stored form.
struct CompiledPredicate {
    struct Node {
        PredicateNode::Kind kind = PredicateNode::Kind::Compare;
        std::vector<Node> children;
        int attribute = -1;
        AttributeKind attributeKind = AttributeKind::Text;
        CompareOp op = CompareOp::Eq;
        int foldFlags = 0;
        QVariant value; // stored form; for CONTAINS the folded needle
    };
    bool all = true; // matches every row
    Node root;
    QString sql;                 // a WHERE condition, "?" for each bound value
    std::vector<QVariant> binds; // stored-form values, in order
};

// Compiles root for entity. Fails with UnknownAttribute or InvalidPredicate.
Status compilePredicate(const PredicateNode* root, const Entity& entity, CompiledPredicate& out);

// The stored form of a typed attribute value: QString, qint64, double, or null. Images are not
// handled here. ok is false when value cannot be converted to the kind.
QVariant toStored(AttributeKind kind, const QVariant& value, bool* ok = nullptr);
// The typed value (QString, qint64, double, QDateTime, bool) of a stored-form value.
QVariant fromStored(AttributeKind kind, const QVariant& stored);

// Evaluates the compiled predicate against typed values of one row (indexed like the entity's
// attributes).
bool matches(const CompiledPredicate& predicate, const std::vector<QVariant>& values);

// Orders two typed values of one kind the way the database orders their stored forms (no value
// first). Returns <0, 0 or >0.
int compareValues(AttributeKind kind, const QVariant& a, const QVariant& b);

} // namespace kit::store::detail
