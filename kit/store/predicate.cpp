/*
 * Turns a predicate text and its arguments into a tree, then compiles that tree against one entity
 * into SQL with bound parameters plus a mirror tree for testing rows in memory. The Lexer hands
 * one token at a time to the Parser, which recurses from OR over AND over unary to comparison,
 * takes placeholder arguments in order, and enforces the depth and comparison limits; Predicate's
 * constructor runs it once and keeps either the root or an error. compilePredicate resolves
 * attribute names, converts each operand with toStored into the form its column holds, and writes
 * SQL whose "?" marks follow the order of binds. evaluate and compareStored apply the same
 * conversions and null rules to a row's values that the SQL text encodes, and fromStored converts
 * stored values back.
 */
#include "kit/store/predicate.h"

#include "kit/store/detail/predicate_tree.h"
#include "kit/store/detail/text_fold.h"
#include "kit/store/detail/connection.h"

#include <QDateTime>

#include <cmath>

namespace kit::store {

using detail::CompareOp;
using detail::PredicateNode;
using NodePtr = std::shared_ptr<const PredicateNode>;

namespace {

// One lexical token: number holds a Number's value, or for CONTAINS the raw text between its
// square brackets; position is the offset of the token's first character after skipped spaces.
struct Token {
    enum class Type { End, LParen, RParen, Op, And, Or, Not, Ident, Keyword, Placeholder, String, Number };
    Type type = Type::End;
    QString text;     // identifier / keyword (upper case) / operator / placeholder letter / string
    QVariant number;
    int position = 0; // for error messages
};

// Reads the text left to right, one token per next() call; it holds a reference to the text, so
// the text must outlive it, which the Parser ensures by living only for one parse.
class Lexer {
public:
    explicit Lexer(const QString& s) : s_(s) {}

    // Returns false with error set on a malformed token; at the end of the text it returns true
    // with an End token, so calls past the end keep yielding End.
    bool next(Token& t, QString& error)
    {
        while (i_ < s_.size() && s_[i_].isSpace())
            ++i_;
        t = Token{};
        t.position = int(i_);
        if (i_ >= s_.size())
            return true;
        const QChar c = s_[i_];
        auto two = [&](const char* op) {
            return i_ + 1 < s_.size() && s_[i_] == QLatin1Char(op[0]) && s_[i_ + 1] == QLatin1Char(op[1]);
        };
        if (c == u'(') { t.type = Token::Type::LParen; ++i_; return true; }
        if (c == u')') { t.type = Token::Type::RParen; ++i_; return true; }
        if (two("&&")) { t.type = Token::Type::And; i_ += 2; return true; }
        if (two("||")) { t.type = Token::Type::Or; i_ += 2; return true; }
        // Two-character forms are tried before single ones, so "!=" lexes as one Op rather than
        // Not followed by "=", and "<=" is not read as "<" then "=".
        for (const char* op : {"==", "!=", "<>", "<=", ">=", "=<", "=>"}) {
            if (two(op)) {
                t.type = Token::Type::Op;
                t.text = QString::fromLatin1(op);
                i_ += 2;
                return true;
            }
        }
        if (c == u'=' || c == u'<' || c == u'>') {
            t.type = Token::Type::Op;
            t.text = c;
            ++i_;
            return true;
        }
        if (c == u'!') { t.type = Token::Type::Not; ++i_; return true; }
        // Only the listed forms are placeholders, and each collapses to the letter the compiler
        // acts on: "%@" to @, "%f" to f, and %d, %i, %ld, %li, %lld to i; "%s" is an error.
        if (c == u'%') {
            static const char* forms[] = {"%lld", "%ld", "%li", "%@", "%i", "%d", "%f"};
            for (const char* f : forms) {
                const QLatin1String form(f);
                if (QStringView(s_).mid(i_).startsWith(form)) {
                    t.type = Token::Type::Placeholder;
                    t.text = form == QLatin1String("%@") ? QStringLiteral("@")
                             : form == QLatin1String("%f")  ? QStringLiteral("f")
                                                            : QStringLiteral("i");
                    i_ += form.size();
                    return true;
                }
            }
            error = QStringLiteral("unknown placeholder at %1").arg(i_);
            return false;
        }
        // A string opened by one quote is closed only by the same quote, so "it's" keeps its
        // apostrophe; a backslash takes the next character literally, except that n and t become
        // newline and tab.
        if (c == u'"' || c == u'\'') {
            const QChar quote = c;
            QString value;
            ++i_;
            while (i_ < s_.size() && s_[i_] != quote) {
                QChar d = s_[i_];
                if (d == u'\\' && i_ + 1 < s_.size()) {
                    ++i_;
                    d = s_[i_];
                    if (d == u'n') d = u'\n';
                    else if (d == u't') d = u'\t';
                }
                value.append(d);
                ++i_;
            }
            // Also reached when the text ends in a lone backslash, which is kept and then finds no
            // closing quote.
            if (i_ >= s_.size()) {
                error = QStringLiteral("unterminated string at %1").arg(t.position);
                return false;
            }
            ++i_;
            t.type = Token::Type::String;
            t.text = value;
            return true;
        }
        // A minus is a sign only when a digit follows at once, and at most one dot is taken:
        // "-2.5" is one real number, while "1.2.3" lexes "1.2" and then fails at the unexpected
        // ".".
        if (c.isDigit() || (c == u'-' && i_ + 1 < s_.size() && s_[i_ + 1].isDigit())) {
            qsizetype j = i_ + 1;
            bool real = false;
            while (j < s_.size() && (s_[j].isDigit() || (s_[j] == u'.' && !real))) {
                real = real || s_[j] == u'.';
                ++j;
            }
            const QString digits = s_.mid(i_, j - i_);
            bool ok = false;
            // With a dot the value is a double, else a qlonglong; an integer past the qlonglong
            // range fails toLongLong and is reported as a bad number.
            t.number = real ? QVariant(digits.toDouble(&ok)) : QVariant::fromValue<qlonglong>(digits.toLongLong(&ok));
            if (!ok) {
                error = QStringLiteral("bad number at %1").arg(i_);
                return false;
            }
            t.type = Token::Type::Number;
            i_ = j;
            return true;
        }
        // AND, OR, NOT and the keywords match in any case; every other word is an attribute name,
        // so an attribute spelled like a keyword ("no", "nil", "and") cannot be named in a
        // predicate.
        if (c.isLetter() || c == u'_') {
            qsizetype j = i_ + 1;
            while (j < s_.size() && (s_[j].isLetterOrNumber() || s_[j] == u'_'))
                ++j;
            const QString word = s_.mid(i_, j - i_);
            i_ = j;
            const QString upper = word.toUpper();
            if (upper == QLatin1String("AND")) { t.type = Token::Type::And; return true; }
            if (upper == QLatin1String("OR")) { t.type = Token::Type::Or; return true; }
            if (upper == QLatin1String("NOT")) { t.type = Token::Type::Not; return true; }
            static const char* keywords[] = {"CONTAINS", "NIL", "NULL", "TRUE", "FALSE", "YES", "NO"};
            for (const char* k : keywords) {
                if (upper == QLatin1String(k)) {
                    t.type = Token::Type::Keyword;
                    t.text = upper;
                    // Options must follow CONTAINS with no space: "CONTAINS[cd]" keeps "cd" in
                    // number for the parser, while "CONTAINS [cd]" fails at the "["; an empty "[]"
                    // gives no options.
                    if (upper == QLatin1String("CONTAINS") && i_ < s_.size() && s_[i_] == u'[') {
                        const qsizetype close = s_.indexOf(u']', i_);
                        if (close < 0) {
                            error = QStringLiteral("unterminated option list at %1").arg(i_);
                            return false;
                        }
                        t.number = s_.mid(i_ + 1, close - i_ - 1);
                        i_ = close + 1;
                    }
                    return true;
                }
            }
            t.type = Token::Type::Ident;
            t.text = word;
            return true;
        }
        error = QStringLiteral("unexpected '%1' at %2").arg(c).arg(i_);
        return false;
    }

private:
    const QString& s_;
    qsizetype i_ = 0;
};

// Recursive-descent parser: tok_ is always the next unconsumed token, so each rule looks at tok_
// and calls advance() to step past what it used; error_ holds the message of the failure that
// stopped the parse, and args_ refers to the caller's list.
class Parser {
public:
    Parser(const QString& text, const QVariantList& args) : lexer_(text), args_(args) {}

    // Empty or all-space text fails with "expected an attribute name at 0", since the first token
    // is End; only the default Predicate matches all rows.
    NodePtr parse(QString& error)
    {
        if (!advance())
            return fail(error);
        NodePtr root = parseOr();
        if (!root)
            return fail(error);
        // Catches leftovers such as a stray ")" or two comparisons with no connective between
        // them: "a == 1 b == 2" stops at b.
        if (tok_.type != Token::Type::End) {
            error_ = QStringLiteral("unexpected text at %1").arg(tok_.position);
            return fail(error);
        }
        // Surplus arguments are an error too: two arguments for "a == %@" report "2 arguments
        // given for 1 placeholders".
        if (argIndex_ != args_.size()) {
            error_ = QStringLiteral("%1 arguments given for %2 placeholders").arg(args_.size()).arg(argIndex_);
            return fail(error);
        }
        return root;
    }

private:
    NodePtr fail(QString& error)
    {
        error = error_.isEmpty() ? QStringLiteral("cannot parse") : error_;
        return nullptr;
    }

    bool advance()
    {
        return lexer_.next(tok_, error_);
    }

    // A run of the same connective becomes one node with a child per operand, so that a long
    // chain adds no depth to the tree that the compiler, the in-memory test and the destructor
    // walk recursively.
    template <typename Operand>
    NodePtr chain(PredicateNode::Kind kind, Token::Type connective, Operand operand)
    {
        // A lone operand is returned as it is, with no wrapping node; "x==1 OR y==2 OR z==3" gives
        // one Or node with three children, and because parseOr chains over parseAnd, "x==1 OR y==2
        // AND z==3" groups as x==1 OR (y==2 AND z==3).
        NodePtr first = operand();
        if (!first || tok_.type != connective)
            return first;
        auto n = std::make_shared<PredicateNode>();
        n->kind = kind;
        n->children.push_back(std::move(first));
        while (tok_.type == connective) {
            if (!advance())
                return nullptr;
            NodePtr next = operand();
            if (!next)
                return nullptr;
            n->children.push_back(std::move(next));
        }
        return n;
    }

    NodePtr parseOr()
    {
        return chain(PredicateNode::Kind::Or, Token::Type::Or, [this] { return parseAnd(); });
    }

    NodePtr parseAnd()
    {
        return chain(PredicateNode::Kind::And, Token::Type::And, [this] { return parseUnary(); });
    }

    // Every "(" and NOT goes one level deeper; the parser recurses once per level, and so do the
    // compiler and the database's own parser of the SQL made from it.
    bool enter()
    {
        // "NOT (a == 1)" reaches depth 2, and the 33rd nested "(" or NOT fails; parseUnary
        // decrements after every return, so sibling groups do not add up.
        if (++depth_ <= kMaxPredicateDepth)
            return true;
        error_ = QStringLiteral("nested more than %1 deep at %2").arg(kMaxPredicateDepth).arg(tok_.position);
        return false;
    }

    NodePtr parseUnary()
    {
        if (tok_.type == Token::Type::Not || tok_.type == Token::Type::LParen) {
            if (!enter())
                return nullptr;
            NodePtr inner = parseNested();
            --depth_;
            return inner;
        }
        return parseComparison();
    }

    NodePtr parseNested()
    {
        // NOT binds tighter than AND and OR: "NOT a == 1 AND b == 2" negates only the first
        // comparison, and "NOT NOT x" nests two Not nodes.
        if (tok_.type == Token::Type::Not) {
            if (!advance())
                return nullptr;
            NodePtr inner = parseUnary();
            if (!inner)
                return nullptr;
            auto n = std::make_shared<PredicateNode>();
            n->kind = PredicateNode::Kind::Not;
            n->children = {inner};
            return n;
        }
        if (tok_.type == Token::Type::LParen) {
            if (!advance())
                return nullptr;
            // Inside parentheses the full grammar starts again at the OR level.
            NodePtr inner = parseOr();
            if (!inner)
                return nullptr;
            if (tok_.type != Token::Type::RParen) {
                error_ = QStringLiteral("missing ')' at %1").arg(tok_.position);
                return nullptr;
            }
            if (!advance())
                return nullptr;
            return inner;
        }
        return nullptr;
    }

    NodePtr parseComparison()
    {
        if (tok_.type != Token::Type::Ident) {
            error_ = QStringLiteral("expected an attribute name at %1").arg(tok_.position);
            return nullptr;
        }
        // The limit counts comparisons across the whole text, not per group, and is checked as
        // each attribute name is met.
        if (++comparisons_ > kMaxPredicateComparisons) {
            error_ = QStringLiteral("more than %1 comparisons at %2").arg(kMaxPredicateComparisons).arg(tok_.position);
            return nullptr;
        }
        auto n = std::make_shared<PredicateNode>();
        n->attribute = tok_.text;
        if (!advance())
            return nullptr;
        if (tok_.type == Token::Type::Op) {
            const QString op = tok_.text;
            // Synonyms share one CompareOp: "=" and "==", "!=" and "<>", "<=" and "=<".
            if (op == QLatin1String("==") || op == QLatin1String("=")) n->op = CompareOp::Eq;
            else if (op == QLatin1String("!=") || op == QLatin1String("<>")) n->op = CompareOp::Ne;
            else if (op == QLatin1String("<")) n->op = CompareOp::Lt;
            else if (op == QLatin1String("<=") || op == QLatin1String("=<")) n->op = CompareOp::Le;
            else if (op == QLatin1String(">")) n->op = CompareOp::Gt;
            else n->op = CompareOp::Ge; // ">=", "=>"
        } else if (tok_.type == Token::Type::Keyword && tok_.text == QLatin1String("CONTAINS")) {
            n->op = CompareOp::Contains;
            const QString options = tok_.number.toString();
            // Option letters may be upper or lower case and may repeat; "cd" sets both fold flags,
            // and any other letter makes the predicate invalid.
            for (QChar o : options) {
                if (o == u'c' || o == u'C') n->foldFlags |= detail::FoldCase;
                else if (o == u'd' || o == u'D') n->foldFlags |= detail::FoldDiacritics;
                else {
                    error_ = QStringLiteral("unknown option '%1' at %2").arg(o).arg(tok_.position);
                    return nullptr;
                }
            }
        } else {
            error_ = QStringLiteral("expected a comparison at %1").arg(tok_.position);
            return nullptr;
        }
        if (!advance())
            return nullptr;
        switch (tok_.type) {
        // Each placeholder takes the next argument in order whatever its letter; the letter is
        // kept because the compiler forces only i operands to whole numbers.
        case Token::Type::Placeholder:
            if (argIndex_ >= args_.size()) {
                error_ = QStringLiteral("more placeholders than arguments");
                return nullptr;
            }
            n->operand = args_[argIndex_++];
            n->placeholder = tok_.text == QLatin1String("@") ? '@' : tok_.text == QLatin1String("f") ? 'f' : 'i';
            break;
        // Literal strings and numbers are kept as written; conversion to the attribute's kind
        // waits until compile time, when the entity is known.
        case Token::Type::String: n->operand = tok_.text; break;
        case Token::Type::Number: n->operand = tok_.number; break;
        case Token::Type::Keyword:
            // NIL and NULL give a null operand; a keyword such as CONTAINS in value position is an
            // error.
            if (tok_.text == QLatin1String("NIL") || tok_.text == QLatin1String("NULL"))
                n->operand = QVariant();
            else if (tok_.text == QLatin1String("TRUE") || tok_.text == QLatin1String("YES"))
                n->operand = true;
            else if (tok_.text == QLatin1String("FALSE") || tok_.text == QLatin1String("NO"))
                n->operand = false;
            else {
                error_ = QStringLiteral("expected a value at %1").arg(tok_.position);
                return nullptr;
            }
            break;
        default: error_ = QStringLiteral("expected a value at %1").arg(tok_.position); return nullptr;
        }
        // Steps past the operand so the caller sees the connective, ")" or End.
        if (!advance())
            return nullptr;
        return n;
    }

    Lexer lexer_;
    const QVariantList& args_;
    qsizetype argIndex_ = 0;
    int depth_ = 0;
    int comparisons_ = 0;
    Token tok_;
    QString error_;
};

} // namespace

Predicate::Predicate() = default;

// Parses at once: root_ ends up as the tree, or null with error_ set.
Predicate::Predicate(const QString& format, QVariantList arguments) : format_(format)
{
    Parser parser(format, arguments);
    root_ = parser.parse(error_);
    if (!root_ && error_.isEmpty())
        error_ = QStringLiteral("cannot parse");
    // The text can be anything from outside: the log gets its start only.
    constexpr qsizetype kShown = 120;
    // A failing text of 200 characters is reported with its first 120 characters followed by
    // "...".
    if (!error_.isEmpty())
        error_ = QStringLiteral("%1 in \"%2\"")
                     .arg(error_, format.size() > kShown ? format.left(kShown) + QStringLiteral("...") : format);
}

Predicate::Predicate(const QString& format, std::initializer_list<QVariant> arguments)
    : Predicate(format, QVariantList(arguments))
{
}

// A narrow text is read as UTF-8.
Predicate::Predicate(const char* format, std::initializer_list<QVariant> arguments)
    : Predicate(QString::fromUtf8(format), QVariantList(arguments))
{
}

namespace detail {

// Converts an application value to the form its column holds: Text to string, Integer and Boolean
// to qlonglong, Decimal to a float-rounded double, Date to seconds since the epoch as a double. A
// null value stays null and counts as fitting; a non-null value that does not fit sets ok false
// and returns null.
QVariant toStored(AttributeKind kind, const QVariant& value, bool* ok)
{
    bool good = true;
    QVariant out;
    if (!value.isNull()) {
        switch (kind) {
        case AttributeKind::Text:
            good = value.canConvert<QString>();
            out = value.toString();
            break;
        case AttributeKind::Integer: {
            // A floating value fits an Integer only when finite, whole and under 9.2e18 in size,
            // which keeps the cast inside the qlonglong range: 3.0 gives 3, while 2.5 and infinity
            // fail.
            if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
                const double d = value.toDouble();
                good = std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18;
                out = QVariant::fromValue<qlonglong>(good ? qlonglong(d) : 0);
            } else {
                out = QVariant::fromValue<qlonglong>(value.toLongLong(&good));
            }
            break;
        }
        case AttributeKind::Decimal: {
            const double d = value.toDouble(&good);
            // Rounded through float so operands and stored values carry the same precision that
            // fromStored gives back: 0.1 becomes about 0.10000000149.
            out = double(float(d));
            good = good && std::isfinite(d);
            break;
        }
        case AttributeKind::Date: {
            const QDateTime t = value.toDateTime();
            good = t.isValid();
            // 1500 ms after the epoch stores 1.5; fromStored multiplies by 1000 and rounds back to
            // whole milliseconds.
            out = double(t.toMSecsSinceEpoch()) / 1000.0;
            break;
        }
        case AttributeKind::Boolean:
            good = value.canConvert<bool>();
            out = QVariant::fromValue<qlonglong>(value.toBool() ? 1 : 0);
            break;
        // Image values never convert, so any non-null one is reported as not fitting.
        case AttributeKind::Image: good = false; break;
        }
    }
    if (ok)
        *ok = good;
    return good ? out : QVariant();
}

// Inverse of toStored for values read from a row; null stays null and an Image reads as null.
QVariant fromStored(AttributeKind kind, const QVariant& stored)
{
    if (stored.isNull())
        return {};
    switch (kind) {
    case AttributeKind::Text: return stored.toString();
    case AttributeKind::Integer: return QVariant::fromValue<qlonglong>(stored.toLongLong());
    case AttributeKind::Decimal: return double(float(stored.toDouble()));
    // Held in UTC: a local time would ask the C library for the zone (a file look-up) for every row
    // read. Object::date() answers in local time.
    case AttributeKind::Date: return QDateTime::fromMSecsSinceEpoch(std::llround(stored.toDouble() * 1000.0), Qt::UTC);
    case AttributeKind::Boolean: return stored.toLongLong() != 0;
    case AttributeKind::Image: return {};
    }
    return {};
}

namespace {

// Compiles one node in two forms at once: SQL text appended to sql, and a Node in out that
// evaluate walks. Each "?" appended to sql is matched by a value pushed to binds in the same
// order. It returns at the first unknown, image or mistyped attribute, leaving sql partial.
Status compileNode(const PredicateNode& n, const Entity& entity, CompiledPredicate::Node& out, QString& sql,
                   std::vector<QVariant>& binds)
{
    out.kind = n.kind;
    if (n.kind != PredicateNode::Kind::Compare) {
        // And over two comparisons writes "(c1 AND c2)", an Or with three children "(c1 OR c2 OR
        // c3)", and Not "(NOT c)".
        sql += n.kind == PredicateNode::Kind::Not ? QStringLiteral("(NOT ") : QStringLiteral("(");
        for (size_t i = 0; i < n.children.size(); ++i) {
            if (i > 0)
                sql += n.kind == PredicateNode::Kind::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
            out.children.emplace_back();
            if (Status s = compileNode(*n.children[i], entity, out.children.back(), sql, binds); !s)
                return s;
        }
        sql += QLatin1Char(')');
        return {};
    }
    // This index into the entity's attributes is what evaluate uses to pick the row's value, so a
    // row's values must be listed in entity order.
    out.attribute = entity.indexOf(n.attribute);
    if (out.attribute < 0)
        return Status::failure(Status::Code::UnknownAttribute,
                               QStringLiteral("%1 has no attribute %2").arg(entity.name(), n.attribute));
    const Attribute& attr = entity.attributes()[size_t(out.attribute)];
    if (attr.kind == AttributeKind::Image)
        return Status::failure(Status::Code::UnknownAttribute,
                               QStringLiteral("%1.%2 is an image and cannot be compared").arg(entity.name(), attr.name));
    out.attributeKind = attr.kind;
    out.op = n.op;
    out.foldFlags = n.foldFlags;
    const QString column = quoted(attr.name);

    if (n.op == CompareOp::Contains) {
        if (attr.kind != AttributeKind::Text)
            return Status::failure(Status::Code::InvalidPredicate,
                                   QStringLiteral("CONTAINS needs a text attribute, %1 is not").arg(attr.name));
        // CONTAINS NIL is constant false, written as "0", just as evaluate returns false for a
        // null value.
        if (n.operand.isNull()) {
            sql += QStringLiteral("0");
            out.value = QVariant();
            return {};
        }
        // The needle is folded once here with the node's flags, and evaluate folds the row's text
        // with the same flags; the flags go into the SQL text as a number, the needle as a bound
        // value.
        out.value = foldText(n.operand.toString(), n.foldFlags);
        sql += QStringLiteral("%1(%2, ?, %3)").arg(QLatin1String(containsFunction), column).arg(n.foldFlags);
        binds.push_back(out.value);
        return {};
    }

    QVariant operand = n.operand;
    // Only integer placeholders are forced to whole numbers before the attribute's own conversion:
    // "12" passes as 12, "abc" fails; @ and f operands convert by the attribute's kind alone.
    if (n.placeholder == 'i' && !operand.isNull()) {
        bool ok = false;
        operand = QVariant::fromValue<qlonglong>(operand.toLongLong(&ok));
        if (!ok)
            return Status::failure(Status::Code::InvalidPredicate,
                                   QStringLiteral("%i needs a whole number for %1").arg(attr.name));
    }
    bool ok = true;
    out.value = toStored(attr.kind, operand, &ok);
    if (!ok)
        return Status::failure(Status::Code::InvalidPredicate,
                               QStringLiteral("value %1 does not fit %2").arg(operand.toString(), attr.name));
    if (out.value.isNull()) {
        // Only equality means anything against "no value".
        if (n.op == CompareOp::Eq)
            sql += column + QStringLiteral(" IS NULL");
        else if (n.op == CompareOp::Ne)
            sql += column + QStringLiteral(" IS NOT NULL");
        else
            sql += QStringLiteral("0");
        return {};
    }
    // Every comparison yields 0 or 1, never NULL, so that NOT and the in-memory test agree with
    // the database for rows without a value.
    switch (n.op) {
    // IS and IS NOT compare like = and != for two values but also treat a null column as
    // comparable, so a row without a value is unequal rather than unknown.
    case CompareOp::Eq: sql += column + QStringLiteral(" IS ?"); break;
    case CompareOp::Ne: sql += column + QStringLiteral(" IS NOT ?"); break;
    case CompareOp::Lt: sql += QStringLiteral("(%1 IS NOT NULL AND %1 < ?)").arg(column); break;
    case CompareOp::Le: sql += QStringLiteral("(%1 IS NOT NULL AND %1 <= ?)").arg(column); break;
    case CompareOp::Gt: sql += QStringLiteral("(%1 IS NOT NULL AND %1 > ?)").arg(column); break;
    case CompareOp::Ge: sql += QStringLiteral("(%1 IS NOT NULL AND %1 >= ?)").arg(column); break;
    case CompareOp::Contains: break;
    }
    binds.push_back(out.value);
    return {};
}

// Orders two stored values of one kind, with null before any value: null against 5 gives -1, and
// two nulls give 0.
int compareStored(AttributeKind kind, const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    switch (kind) {
    case AttributeKind::Text: {
        // The database compares UTF-8 bytes, which orders like code points.
        const QByteArray x = a.toString().toUtf8(), y = b.toString().toUtf8();
        const int c = x.compare(y);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    case AttributeKind::Integer:
    case AttributeKind::Boolean: {
        const qlonglong x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case AttributeKind::Decimal:
    case AttributeKind::Date: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case AttributeKind::Image: return 0;
    }
    return 0;
}

// Tests one row in memory from the row's application values, listed in entity attribute order. And
// and Or stop at the first child that decides; Not has the single child the parser gives it.
bool evaluate(const CompiledPredicate::Node& n, const std::vector<QVariant>& values)
{
    switch (n.kind) {
    case PredicateNode::Kind::And:
        for (const auto& c : n.children)
            if (!evaluate(c, values))
                return false;
        return true;
    case PredicateNode::Kind::Or:
        for (const auto& c : n.children)
            if (evaluate(c, values))
                return true;
        return false;
    case PredicateNode::Kind::Not: return !evaluate(n.children.front(), values);
    case PredicateNode::Kind::Compare: break;
    }
    // The row's value goes through the same conversion the operand went through, so both sides
    // compare in stored form.
    const QVariant stored = toStored(n.attributeKind, values[size_t(n.attribute)]);
    if (n.op == CompareOp::Contains) {
        if (stored.isNull() || n.value.isNull())
            return false;
        const QString folded = n.value.toString();
        // An empty needle matches every row that has a value; otherwise the row's text is folded
        // with the node's flags and searched for the already folded needle.
        return folded.isEmpty() || foldText(stored.toString(), n.foldFlags).contains(folded);
    }
    if (n.value.isNull()) {
        if (n.op == CompareOp::Eq)
            return stored.isNull();
        if (n.op == CompareOp::Ne)
            return !stored.isNull();
        return false;
    }
    // A row without a value is unequal to any value and fails every ordering, the same outcome the
    // IS NOT NULL guards in the SQL give.
    if (stored.isNull())
        return n.op == CompareOp::Ne;
    const int c = compareStored(n.attributeKind, stored, n.value);
    switch (n.op) {
    case CompareOp::Eq: return c == 0;
    case CompareOp::Ne: return c != 0;
    case CompareOp::Lt: return c < 0;
    case CompareOp::Le: return c <= 0;
    case CompareOp::Gt: return c > 0;
    case CompareOp::Ge: return c >= 0;
    case CompareOp::Contains: return false;
    }
    return false;
}

} // namespace

// Resets out first so nothing from an earlier predicate remains; a null root leaves it reset,
// otherwise all is cleared so that matches() walks the tree.
Status compilePredicate(const PredicateNode* root, const Entity& entity, CompiledPredicate& out)
{
    out = CompiledPredicate{};
    if (!root)
        return {};
    out.all = false;
    return compileNode(*root, entity, out.root, out.sql, out.binds);
}

bool matches(const CompiledPredicate& predicate, const std::vector<QVariant>& values)
{
    // The all flag answers true without looking at values.
    return predicate.all || evaluate(predicate.root, values);
}

// Orders application values by their stored form; a value that does not convert becomes null and
// sorts first, as "x" does for an Integer attribute.
int compareValues(AttributeKind kind, const QVariant& a, const QVariant& b)
{
    return compareStored(kind, toStored(kind, a), toStored(kind, b));
}

} // namespace detail

} // namespace kit::store
