/*
 * Recursive-descent parser that turns the token list into a syntax tree, with one method per
 * grammar rule and no backtracking: a single index moves forward, and choices are made by looking
 * a token or two ahead. parseAll() picks a block or a single statement; statements call query()
 * and expr(), which call each other for subqueries. The expression methods call down from OR to
 * primary(), so their call order is the operator precedence. Errors leave as TranslationError, so
 * a caller gets a whole tree or an exception.
 */
#include "oracle/Parser.h"

#include "oracle/Translation.h"

#include <set>
#include <string>

namespace zdb::oracle::detail {

// Names compare by this key: foo, FOO and "FOO" all give FOO, while "foo" in quotes keeps its case
// and stays a different name.
std::string Ident::key() const { return quoted ? text : upper(text); }

// Only the bare, unquoted, one-part name counts, in any case. SYS.DUAL, a quoted "DUAL" and a
// derived table do not; an alias makes no difference.
bool FromItem::isDual() const {
    return !sub && tableName.size() == 1 && !tableName[0].quoted && upper(tableName[0].text) == "DUAL";
}

namespace {

// Words that end an expression or a list and so can never be an implicit alias.
const std::set<std::string> kReserved = {
    "ALL",     "AND",   "AS",        "ASC",   "BETWEEN", "BY",     "CASE",   "CONNECT", "CROSS",  "DELETE",
    "DESC",    "DISTINCT", "ELSE",   "END",   "ESCAPE",  "EXISTS", "FOR",    "FROM",    "FULL",   "GROUP",
    "HAVING",  "IN",    "INNER",     "INSERT", "INTERSECT", "INTO", "IS",    "JOIN",    "LEFT",   "LIKE",
    "MINUS",   "MODEL", "NATURAL",   "NOT",   "NULL",    "NULLS",  "ON",     "OR",      "ORDER",  "OUTER",
    "PIVOT",   "PRIOR", "RETURNING", "RIGHT", "SELECT",  "SET",    "START",  "THEN",    "UNION",  "UNPIVOT",
    "UPDATE",  "USING", "VALUES",    "WHEN",  "WHERE",   "WITH",   "UNIQUE", "OVER",    "SAMPLE", "PARTITION",
};

// The helpers share one convention: is... looks without moving, accept... steps past a matching
// token and reports whether it did, expect... does the same but throws when there is no match. A
// rule method leaves the index on the first token it did not use.
class Parser {
public:
    explicit Parser(const std::vector<Token>& t) : t_(t) {}

    // The whole token list: an anonymous block (BEGIN ... END, its statements procedure calls and DML, NULL;
    // skipped) or one statement with an optional ';'. Anything after it is an error.
    Parsed parseAll() {
        Parsed p;
        // A block may yield no statements: BEGIN NULL; END; sets isBlock and leaves the list
        // empty.
        if (isWord("BEGIN")) {
            p.isBlock = true;
            ++i_;
            while (!isWord("END")) {
                if (peek().kind == Tok::End) fail("block without END");
                if (isWord("NULL") && peek(1).kind == Tok::Op && peek(1).text == ";") {
                    i_ += 2;
                    continue;
                }
                p.statements.push_back(blockStatement());
                // Inside a block the semicolon is required after every statement, the last one
                // included; after a lone statement it is optional.
                expectOp(";");
            }
            ++i_;
            if (peek().kind == Tok::Ident) ++i_; // END label;
            acceptOp(";");
            expectEnd();
            return p;
        }
        if (isWord("DECLARE")) unsupported("DECLARE block");
        p.statements.push_back(statement());
        acceptOp(";");
        expectEnd();
        return p;
    }

private:
    // Borrowed, so the list must outlive the parser. It must not be empty either, because peek()
    // falls back on its last element.
    const std::vector<Token>& t_;
    // Index of the next unread token. It never moves back, so an alternative has to be settled by
    // lookahead before anything is consumed.
    std::size_t i_ = 0;
    // Current nesting, counted through Nest by query(), notExpr() and unary(), the rules that the
    // recursion passes through.
    int depth_ = 0;

    // Bounds the recursion so that a hostile text cannot exhaust the stack.
    struct Nest {
        // A reference to the parser's counter, so the destructor lowers that same counter when a
        // rule returns or throws.
        int& d;
        explicit Nest(int& depth) : d(depth) {
            // A parenthesised expression costs two levels, one in notExpr() and one in unary(). In
            // a select item of a plain query, which holds one level itself, 98 nested parentheses
            // reach 1 + 2 * 99 = 199 and pass; one more reaches 201 and throws.
            if (++d > 200) throw TranslationError("statement nested too deeply");
        }
        ~Nest() { --d; }
    };

    // Looking past the end yields the last token again, so lookahead near the end needs no bounds
    // check of its own.
    const Token& peek(std::size_t ahead = 0) const {
        const std::size_t k = i_ + ahead;
        return k < t_.size() ? t_[k] : t_.back();
    }
    // The token is folded to upper case and W is not, so W must be given in upper case. A quoted
    // identifier never matches: "FROM" in quotes is a name, not a keyword.
    bool isWord(const char* w, std::size_t ahead = 0) const {
        const Token& t = peek(ahead);
        return t.kind == Tok::Ident && upper(t.text) == w;
    }
    // Compares the whole operator, so "<" does not match a "<=" token and the order in which
    // operators are tried does not matter.
    bool isOp(const char* o, std::size_t ahead = 0) const {
        const Token& t = peek(ahead);
        return t.kind == Tok::Op && t.text == o;
    }
    bool acceptWord(const char* w) {
        if (!isWord(w)) return false;
        ++i_;
        return true;
    }
    bool acceptOp(const char* o) {
        if (!isOp(o)) return false;
        ++i_;
        return true;
    }
    void expectWord(const char* w) {
        if (!acceptWord(w)) fail(std::string("expected ") + w);
    }
    void expectOp(const char* o) {
        if (!acceptOp(o)) fail(std::string("expected '") + o + "'");
    }
    void expectEnd() {
        if (peek().kind != Tok::End) fail("unexpected text after the end of the statement");
    }
    [[noreturn]] void fail(const std::string& what) const {
        const Token& t = peek();
        std::string near;
        // A string literal is described and not echoed, which keeps its contents out of the
        // message; other tokens are shown as they stand.
        if (t.kind == Tok::End)
            near = "end of statement";
        else if (t.kind == Tok::String)
            near = "a string literal";
        else
            near = "'" + t.text + "'";
        throw TranslationError("syntax error: " + what + " near " + near);
    }
    [[noreturn]] static void unsupported(const std::string& what) {
        throw TranslationError("unsupported Oracle construct: " + what);
    }

    // Rejects the Oracle constructs that have no translation, by the word that introduces them.
    void checkUnsupportedWord() const {
        // Looks and consumes nothing. START and FOR count only together with the word after them,
        // the others on their own. The rules call this where a clause could begin, so that the
        // error names the construct instead of reporting stray text.
        const Token& t = peek();
        if (t.kind != Tok::Ident) return;
        const std::string w = upper(t.text);
        if (w == "CONNECT" || (w == "START" && isWord("WITH", 1))) unsupported("CONNECT BY");
        if (w == "ROWNUM") unsupported("ROWNUM");
        if (w == "ROWID") unsupported("ROWID");
        if (w == "LEVEL") unsupported("LEVEL");
        if (w == "PRIOR") unsupported("PRIOR");
        if (w == "OVER") unsupported("OVER (analytic function)");
        if (w == "PIVOT" || w == "UNPIVOT") unsupported(w);
        if (w == "MODEL") unsupported("MODEL");
        if (w == "RETURNING") unsupported("RETURNING");
        if (w == "FOR" && isWord("UPDATE", 1)) unsupported("FOR UPDATE");
    }

    // A name, quoted or not; WHAT names the expected thing in the error. An unquoted word that introduces a
    // construct without translation (CONNECT BY, PIVOT, ...) is refused here, by that word.
    Ident ident(const char* what) {
        const Token& t = peek();
        if (t.kind == Tok::Ident) {
            checkUnsupportedWord();
            ++i_;
            return Ident{t.text, false};
        }
        // Quoting lifts the check above: "LEVEL" in quotes is an ordinary name.
        if (t.kind == Tok::QuotedIdent) {
            ++i_;
            return Ident{t.text, true};
        }
        fail(std::string("expected ") + what);
    }

    // An alias after a table or a select item: AS name (when ALLOW_AS), a quoted name, or an unquoted word that
    // cannot continue the statement (not in kReserved); nullopt when the next token is none of these.
    std::optional<Ident> optionalAlias(bool allowAs) {
        // After AS the next name is taken even if it is in kReserved, since AS leaves no doubt
        // that an alias follows.
        if (allowAs && acceptWord("AS")) return ident("alias");
        const Token& t = peek();
        if (t.kind == Tok::QuotedIdent) {
            ++i_;
            return Ident{t.text, true};
        }
        // Without the reserved words, FROM would become the alias of the last select item, and in
        // "t LEFT JOIN u" LEFT would become the alias of t.
        if (t.kind == Tok::Ident && !kReserved.count(upper(t.text))) {
            checkUnsupportedWord();
            ++i_;
            return Ident{t.text, false};
        }
        return std::nullopt;
    }

    // name(.name)*: a dot followed by something other than a name (".*") is left for the caller.
    std::vector<Ident> dottedName(const char* what) {
        std::vector<Ident> parts{ident(what)};
        // The dot is consumed only once a name is known to follow it, because the index cannot be
        // moved back.
        while (isOp(".") && (peek(1).kind == Tok::Ident || peek(1).kind == Tok::QuotedIdent)) {
            ++i_;
            parts.push_back(ident(what));
        }
        return parts;
    }

    // ---- statements ----

    Statement statement() {
        // A leading parenthesis is sent to query() as well, which refuses it with a message about
        // set operands rather than a general syntax error.
        if (isWord("SELECT") || isWord("WITH") || isOp("(")) {
            Statement s;
            s.kind = SK::Query;
            s.query = query();
            return s;
        }
        if (isWord("INSERT")) return insert();
        if (isWord("UPDATE")) return update();
        if (isWord("DELETE")) return del();
        if (isWord("MERGE")) unsupported("MERGE");
        if (peek().kind == Tok::Ident) throw TranslationError("unsupported statement: " + upper(peek().text));
        fail("expected a statement");
    }

    // One statement of an anonymous block: DML, or a procedure call SCHEMA.[PACKAGE.]NAME[(args)] kept as SK::Call
    // with its name parts in table and its arguments in values. Control flow and assignments are refused.
    Statement blockStatement() {
        if (isWord("INSERT")) return insert();
        if (isWord("UPDATE")) return update();
        if (isWord("DELETE")) return del();
        if (isWord("MERGE")) unsupported("MERGE");
        // These words must be ruled out before the name is read: COMMIT; would otherwise pass as a
        // call of a procedure COMMIT without arguments.
        for (const char* w : {"IF", "FOR", "LOOP", "WHILE", "DECLARE", "BEGIN", "EXECUTE", "SELECT", "COMMIT",
                              "ROLLBACK", "RAISE", "RETURN", "EXCEPTION", "OPEN", "FETCH", "CLOSE"})
            if (isWord(w)) unsupported(std::string(w) + " in a block");
        Statement s;
        s.kind = SK::Call;
        s.table = dottedName("procedure name");
        if (isOp(":") || isOp("=")) unsupported("assignment in a block");
        // The argument list may be absent or empty; P.Q; and P.Q(); give the same node, with no
        // values.
        if (acceptOp("(")) {
            if (!acceptOp(")")) {
                do {
                    // Has to look one token ahead before expr() runs, which would take the
                    // argument's name for a column.
                    if (isOp("=>", 1)) unsupported("named argument");
                    s.values.push_back(expr());
                } while (acceptOp(","));
                expectOp(")");
            }
        }
        return s;
    }

    Statement insert() {
        expectWord("INSERT");
        if (isWord("ALL") || isWord("FIRST")) unsupported("multi-table INSERT");
        expectWord("INTO");
        Statement s;
        s.kind = SK::Insert;
        s.table = dottedName("table name");
        // A parenthesis after the table name opens either a column list or a query, and the word
        // behind it decides. Without a column list, columns stays empty.
        if (isOp("(") && !(isWord("SELECT", 1) || isWord("WITH", 1))) {
            ++i_;
            do s.columns.push_back(ident("column name"));
            while (acceptOp(","));
            expectOp(")");
        }
        if (acceptWord("VALUES")) {
            expectOp("(");
            do s.values.push_back(expr());
            while (acceptOp(","));
            expectOp(")");
        } else if (isWord("SELECT") || isWord("WITH") || isOp("(")) {
            s.query = query();
        } else {
            fail("expected VALUES or SELECT");
        }
        // Turns a trailing RETURNING into an error that names it; parseAll() would only report
        // text after the end.
        checkUnsupportedWord();
        return s;
    }

    Statement update() {
        expectWord("UPDATE");
        Statement s;
        s.kind = SK::Update;
        s.table = dottedName("table name");
        // SET is in kReserved, so in UPDATE t SET ... it is not mistaken for the alias.
        s.alias = optionalAlias(false);
        expectWord("SET");
        do {
            if (isOp("(")) unsupported("UPDATE SET (column list)");
            std::vector<Ident> col = dottedName("column name");
            // Only the last part is kept: SET a.qty = 1 stores qty. Each turn of the loop adds one
            // column and one value, so columns[i] is assigned values[i].
            s.columns.push_back(col.back());
            expectOp("=");
            s.values.push_back(expr());
        } while (acceptOp(","));
        if (acceptWord("WHERE")) s.where = expr();
        checkUnsupportedWord();
        return s;
    }

    Statement del() {
        expectWord("DELETE");
        // FROM is optional here: DELETE t and DELETE FROM t parse alike.
        acceptWord("FROM");
        Statement s;
        s.kind = SK::Delete;
        s.table = dottedName("table name");
        s.alias = optionalAlias(false);
        if (acceptWord("WHERE")) s.where = expr();
        checkUnsupportedWord();
        return s;
    }

    // ---- queries ----

    // [WITH ...] select {UNION [ALL] | INTERSECT | MINUS select} [ORDER BY ...]. MINUS is kept as EXCEPT; the
    // ORDER BY belongs to the whole query.
    std::unique_ptr<Query> query() {
        // Taken on every entry, so derived tables, WITH items and subqueries all count towards the
        // nesting limit.
        Nest nest(depth_);
        auto q = std::make_unique<Query>();
        if (acceptWord("WITH")) {
            do {
                WithItem w;
                w.name = ident("subquery name");
                if (isOp("(")) unsupported("WITH column list");
                expectWord("AS");
                expectOp("(");
                // Each WITH item is a full query of its own, which may carry its own WITH and
                // ORDER BY.
                w.query = query();
                expectOp(")");
                q->with.push_back(std::move(w));
            } while (acceptOp(","));
        }
        if (isOp("(")) unsupported("parenthesised set operand");
        q->cores.push_back(select());
        // Operators are stored flat and in written order, with no precedence among them. There is
        // always one core more than operators: a UNION b MINUS c gives three cores and the
        // operators UNION, EXCEPT, where setOps[i] stands between cores[i] and cores[i+1].
        for (;;) {
            std::string op;
            if (acceptWord("UNION"))
                op = acceptWord("ALL") ? "UNION ALL" : "UNION";
            else if (acceptWord("INTERSECT"))
                op = "INTERSECT";
            else if (acceptWord("MINUS"))
                op = "EXCEPT";
            else
                break;
            if (isOp("(")) unsupported("parenthesised set operand");
            q->setOps.push_back(op);
            q->cores.push_back(select());
        }
        if (isWord("ORDER")) {
            ++i_;
            if (acceptWord("SIBLINGS")) unsupported("ORDER SIBLINGS BY");
            expectWord("BY");
            do {
                // Without a NULLS clause o.nulls is not set here, so an unwritten null order can
                // be told from FIRST and LAST.
                OrderItem o;
                o.expr = expr();
                if (acceptWord("DESC"))
                    o.desc = true;
                else
                    acceptWord("ASC");
                if (acceptWord("NULLS")) {
                    if (acceptWord("FIRST"))
                        o.nulls = "FIRST";
                    else if (acceptWord("LAST"))
                        o.nulls = "LAST";
                    else
                        fail("expected FIRST or LAST");
                }
                q->orderBy.push_back(std::move(o));
            } while (acceptOp(","));
        }
        checkUnsupportedWord();
        if (isWord("FETCH") || isWord("OFFSET")) unsupported("row limiting clause");
        return q;
    }

    // The name Oracle gives a select item without an alias: its tokens FROM..TO as written, without blanks,
    // unquoted words in upper case, literals with their quotes ("NVL(A,0)", "'X'||B").
    std::string oracleNameOf(std::size_t from, std::size_t to) const {
        std::string s;
        for (std::size_t k = from; k < to; ++k) {
            const Token& t = t_[k];
            switch (t.kind) {
            case Tok::Ident: s += upper(t.text); break;
            case Tok::QuotedIdent: s += t.text; break;
            case Tok::String: {
                s += '\'';
                // The token text is unescaped, so quotes are doubled again: nvl( a, 'it''s' ) is
                // named NVL(A,'it''s').
                for (char c : t.text) {
                    if (c == '\'') s += '\'';
                    s += c;
                }
                s += '\'';
                break;
            }
            default: s += t.text; break;
            }
        }
        return s;
    }

    std::unique_ptr<Select> select() {
        expectWord("SELECT");
        auto s = std::make_unique<Select>();
        if (acceptWord("DISTINCT") || acceptWord("UNIQUE"))
            s->distinct = true;
        else
            acceptWord("ALL");
        do {
            SelectItem item;
            if (acceptOp("*")) {
                item.star = true;
            } else if ((peek().kind == Tok::Ident || peek().kind == Tok::QuotedIdent) && isOp(".", 1) &&
                       isOp("*", 2)) {
                // alias.* is recognised by three tokens of lookahead before expr() is tried, which
                // would stop at the dot. The alias is read as a name, then the dot and the star
                // are skipped together.
                item.star = true;
                item.starQualifier = ident("table alias");
                i_ += 2;
            } else {
                // The start is noted before the expression and the name is built before the alias
                // is read, so the range covers the expression's tokens alone.
                const std::size_t from = i_;
                item.expr = expr();
                item.oracleName = oracleNameOf(from, i_);
                item.alias = optionalAlias(true);
            }
            s->items.push_back(std::move(item));
        } while (acceptOp(","));
        // INTO is in kReserved, so optionalAlias() leaves it to be refused here by name.
        if (isWord("INTO")) unsupported("SELECT INTO");
        expectWord("FROM");
        fromList(*s);
        checkUnsupportedWord();
        if (acceptWord("WHERE")) s->where = expr();
        checkUnsupportedWord();
        if (acceptWord("GROUP")) {
            expectWord("BY");
            // Checked before expr(), which would read ROLLUP(a, b) as a call of an ordinary
            // function.
            if (isWord("ROLLUP") || isWord("CUBE") || isWord("GROUPING")) unsupported("GROUP BY " + upper(peek().text));
            do s->groupBy.push_back(expr());
            while (acceptOp(","));
        }
        // HAVING does not depend on GROUP BY here; a select may have it alone.
        if (acceptWord("HAVING")) s->having = expr();
        checkUnsupportedWord();
        return s;
    }

    // A table ([schema.]object) or a derived table in parentheses, with its alias; one of more than two parts,
    // LATERAL and TABLE() are refused.
    FromItem fromItem() {
        FromItem f;
        if (acceptOp("(")) {
            f.sub = query();
            expectOp(")");
        } else {
            if (isWord("LATERAL") || isWord("TABLE")) unsupported(upper(peek().text) + " in FROM");
            f.tableName = dottedName("table name");
            if (f.tableName.size() > 2) unsupported("three-part table name");
        }
        // Has to run before the alias: PIVOT, CONNECT and the like are in kReserved, so
        // optionalAlias() would pass over them silently.
        checkUnsupportedWord();
        // AS is not allowed before a table alias, as in Oracle. It is in kReserved, so it is not
        // taken for the alias itself and ends in a syntax error.
        f.alias = optionalAlias(false);
        return f;
    }

    // FROM's items into S: comma-separated, or joined by [INNER] JOIN / LEFT [OUTER] JOIN ... ON (each joined
    // item carries its kind and condition); RIGHT, FULL, CROSS, NATURAL and USING are refused.
    void fromList(Select& s) {
        // The first item and those after a comma keep the join kind FromItem starts with; only the
        // JOIN branches below set one. planFrom() relies on this to tell comma lists from JOIN
        // syntax.
        s.from.push_back(fromItem());
        for (;;) {
            if (acceptOp(",")) {
                s.from.push_back(fromItem());
                continue;
            }
            JoinKind kind;
            if (isWord("JOIN") || (isWord("INNER") && isWord("JOIN", 1))) {
                // INNER may be absent. JOIN itself is left for the shared expectWord() after the
                // branches, which serves LEFT [OUTER] as well.
                acceptWord("INNER");
                kind = JoinKind::Inner;
            } else if (isWord("LEFT")) {
                ++i_;
                acceptWord("OUTER");
                kind = JoinKind::Left;
            } else if (isWord("RIGHT") || isWord("FULL") || isWord("CROSS") || isWord("NATURAL")) {
                unsupported(upper(peek().text) + " JOIN");
            } else {
                return;
            }
            expectWord("JOIN");
            FromItem f = fromItem();
            f.join = kind;
            if (isWord("USING")) unsupported("JOIN USING");
            expectWord("ON");
            f.on = expr();
            s.from.push_back(std::move(f));
        }
    }

    // ---- expressions ----

    ExprPtr make(EK k) { return std::make_unique<Expr>(k); }

    ExprPtr expr() { return orExpr(); }

    // A chain becomes one flat node: a OR b OR c is an Or with three arguments. A lone operand is
    // returned as it is, so an Or or And node built here has at least two.
    ExprPtr orExpr() {
        ExprPtr l = andExpr();
        if (!isWord("OR")) return l;
        auto e = make(EK::Or);
        e->args.push_back(std::move(l));
        while (acceptWord("OR")) e->args.push_back(andExpr());
        return e;
    }

    // The AND inside BETWEEN never gets here, because predicate() consumes it: x BETWEEN 1 AND 2
    // AND y = 3 gives an And with two arguments.
    ExprPtr andExpr() {
        ExprPtr l = notExpr();
        if (!isWord("AND")) return l;
        auto e = make(EK::And);
        e->args.push_back(std::move(l));
        while (acceptWord("AND")) e->args.push_back(notExpr());
        return e;
    }

    // NOT binds looser than a comparison: NOT a = b negates the whole comparison. Repeated NOTs
    // recurse and nest.
    ExprPtr notExpr() {
        Nest nest(depth_);
        if (acceptWord("NOT")) {
            auto e = make(EK::Not);
            e->args.push_back(notExpr());
            return e;
        }
        return predicate();
    }

    // A condition below NOT: EXISTS, or an additive expression followed by a comparison, [NOT] BETWEEN,
    // [NOT] IN (list or query), [NOT] LIKE [ESCAPE], IS [NOT] NULL; a bare expression otherwise.
    ExprPtr predicate() {
        if (isWord("EXISTS")) {
            ++i_;
            auto e = make(EK::Exists);
            expectOp("(");
            e->sub = query();
            expectOp(")");
            return e;
        }
        ExprPtr l = additive();
        // Both sides are additive expressions, so comparisons do not chain: in a = b = c the
        // second = is left over and ends in a syntax error. != and ^= are stored as <>, so later
        // stages meet one spelling.
        static const char* const cmp[] = {"=", "<>", "!=", "^=", "<", ">", "<=", ">="};
        for (const char* op : cmp) {
            if (isOp(op)) {
                ++i_;
                if (isWord("ANY") || isWord("ALL") || isWord("SOME")) unsupported(upper(peek().text) + " comparison");
                auto e = make(EK::Compare);
                const std::string o = op;
                e->op = (o == "!=" || o == "^=") ? "<>" : o;
                e->args.push_back(std::move(l));
                e->args.push_back(additive());
                return e;
            }
        }
        if (acceptWord("IS")) {
            auto e = make(EK::IsNull);
            e->negated = acceptWord("NOT");
            expectWord("NULL");
            e->args.push_back(std::move(l));
            return e;
        }
        bool negated = false;
        // NOT is consumed only when one of the three predicates follows. The negation goes into
        // the node's flag instead of a Not node around it.
        if (isWord("NOT") && (isWord("BETWEEN", 1) || isWord("IN", 1) || isWord("LIKE", 1))) {
            ++i_;
            negated = true;
        }
        if (acceptWord("BETWEEN")) {
            auto e = make(EK::Between);
            e->negated = negated;
            // Arguments are the tested value, the lower bound and the upper bound. The bounds stop
            // below AND, which is what lets the separating AND be found.
            e->args.push_back(std::move(l));
            e->args.push_back(additive());
            expectWord("AND");
            e->args.push_back(additive());
            return e;
        }
        if (acceptWord("IN")) {
            expectOp("(");
            // The word after the parenthesis decides between query and list. In both nodes args[0]
            // is the tested value; a list follows it from args[1] on, a query goes into sub.
            if (isWord("SELECT") || isWord("WITH")) {
                auto e = make(EK::InQuery);
                e->negated = negated;
                e->args.push_back(std::move(l));
                e->sub = query();
                expectOp(")");
                return e;
            }
            auto e = make(EK::InList);
            e->negated = negated;
            e->args.push_back(std::move(l));
            do e->args.push_back(additive());
            while (acceptOp(","));
            expectOp(")");
            return e;
        }
        if (isWord("LIKEC") || isWord("LIKE2") || isWord("LIKE4")) unsupported(upper(peek().text));
        if (acceptWord("LIKE")) {
            auto e = make(EK::Like);
            e->negated = negated;
            e->args.push_back(std::move(l));
            e->args.push_back(additive());
            // The escape character is a third argument, so a Like node has two or three.
            if (acceptWord("ESCAPE")) e->args.push_back(additive());
            return e;
        }
        if (negated) fail("expected BETWEEN, IN or LIKE");
        return l;
    }

    ExprPtr binary(const std::string& op, ExprPtr l, ExprPtr r) {
        auto e = make(EK::Binary);
        e->op = op;
        e->args.push_back(std::move(l));
        e->args.push_back(std::move(r));
        return e;
    }

    // Oracle gives || the precedence of binary + and -, left to right.
    ExprPtr additive() {
        // Each turn wraps what was read so far as the left operand: a - b || c becomes (a - b) ||
        // c.
        ExprPtr l = multiplicative();
        for (;;) {
            if (isOp("+") || isOp("-") || isOp("||")) {
                const std::string op = peek().text;
                ++i_;
                l = binary(op, std::move(l), multiplicative());
            } else {
                return l;
            }
        }
    }

    ExprPtr multiplicative() {
        ExprPtr l = unary();
        for (;;) {
            if (isOp("*") || isOp("/")) {
                const std::string op = peek().text;
                ++i_;
                l = binary(op, std::move(l), unary());
            } else {
                return l;
            }
        }
    }

    // A sign binds tighter than * and /: -a * b is (-a) * b. It stays a node of its own, so -5 is
    // a Unary over the Number 5.
    ExprPtr unary() {
        Nest nest(depth_);
        if (isOp("-") || isOp("+")) {
            const std::string op = peek().text;
            ++i_;
            auto e = make(EK::Unary);
            e->op = op;
            e->args.push_back(unary());
            return e;
        }
        return primary();
    }

    // Called with CASE already consumed. Arguments are laid out as [operand], then WHEN and THEN
    // in pairs, then [ELSE]; hasOperand and hasElse tell how to read them. CASE x WHEN 1 THEN a
    // ELSE b END has four arguments with both flags set, CASE WHEN c THEN a END has two with
    // neither. oneBranch() counts on this layout.
    ExprPtr caseExpr() {
        auto e = make(EK::Case);
        if (!isWord("WHEN")) {
            e->hasOperand = true;
            e->args.push_back(expr());
        }
        if (!isWord("WHEN")) fail("expected WHEN");
        while (acceptWord("WHEN")) {
            e->args.push_back(expr());
            expectWord("THEN");
            e->args.push_back(expr());
        }
        if (acceptWord("ELSE")) {
            e->hasElse = true;
            e->args.push_back(expr());
        }
        expectWord("END");
        return e;
    }

    ExprPtr primary() {
        // A reference into the token list, so it still names the same token after the index has
        // moved on.
        const Token& t = peek();
        switch (t.kind) {
        case Tok::Number: {
            ++i_;
            auto e = make(EK::Number);
            e->text = t.text;
            return e;
        }
        // Since '' turns into a Null node, oneBranch() sees DECODE(s, '', x) just as it sees
        // DECODE(s, NULL, x).
        case Tok::String: {
            ++i_;
            // Oracle has no empty string: '' is NULL.
            if (t.text.empty()) return make(EK::Null);
            auto e = make(EK::String);
            e->text = t.text;
            return e;
        }
        case Tok::Param: {
            ++i_;
            auto e = make(EK::Param);
            e->param = t.param;
            e->text = t.text;
            return e;
        }
        case Tok::Op:
            if (t.text == "(") {
                ++i_;
                if (isWord("SELECT") || isWord("WITH")) {
                    auto e = make(EK::Subquery);
                    e->sub = query();
                    expectOp(")");
                    return e;
                }
                // The parentheses leave no node behind; the grouping survives only in the tree's
                // shape. That is why (a OR b) OR c gives an Or inside an Or, unlike the chain
                // without parentheses.
                ExprPtr inner = expr();
                if (isOp(",")) unsupported("expression list");
                expectOp(")");
                return inner;
            }
            fail("expected an expression");
        case Tok::Ident:
        case Tok::QuotedIdent: break;
        default: fail("expected an expression");
        }
        if (t.kind == Tok::Ident) {
            const std::string w = upper(t.text);
            if (w == "NULL") {
                ++i_;
                return make(EK::Null);
            }
            if (w == "CASE") {
                ++i_;
                return caseExpr();
            }
            if (w == "DATE" && peek(1).kind == Tok::String) unsupported("DATE literal");
            if (w == "TIMESTAMP" && peek(1).kind == Tok::String) unsupported("TIMESTAMP literal");
            if (w == "INTERVAL" && peek(1).kind == Tok::String) unsupported("INTERVAL literal");
            // With a dot or a parenthesis after it the word is read as a plain name, for example
            // as a table qualifier in SYSDATE.X. USER is treated the same way.
            if (w == "SYSDATE" && !isOp(".", 1) && !isOp("(", 1)) {
                ++i_;
                return make(EK::Sysdate);
            }
            if (w == "USER" && !isOp(".", 1) && !isOp("(", 1)) {
                ++i_;
                return make(EK::User);
            }
            if (w == "SYSTIMESTAMP" || w == "CURRENT_DATE" || w == "CURRENT_TIMESTAMP" || w == "UID")
                unsupported(w);
            if (kReserved.count(w) && w != "REPLACE") {
                // Gives words such as PRIOR their own message before the general one.
                checkUnsupportedWord();
                fail("expected an expression");
            }
        }
        std::vector<Ident> names = dottedName("name");
        const std::string last = upper(names.back().text);
        // Only a qualified, unquoted NEXTVAL or CURRVAL is a sequence; alone, either is read as a
        // column name.
        if (names.size() > 1 && !names.back().quoted && (last == "NEXTVAL" || last == "CURRVAL"))
            unsupported("sequence " + last);
        if (isOp("(")) {
            ++i_;
            auto e = make(EK::Func);
            e->names = std::move(names);
            if (acceptOp(")")) {
                // no arguments
            } else if (isOp("*") && isOp(")", 1)) {
                i_ += 2;
                // COUNT(*) gets a single Star argument, which tells it apart from a call with
                // empty parentheses. neverNull() recognises that node.
                e->args.push_back(make(EK::Star));
            } else {
                if (acceptWord("DISTINCT"))
                    e->distinct = true;
                else
                    acceptWord("ALL");
                do {
                    if (isOp("=>", 1)) unsupported("named argument");
                    e->args.push_back(expr());
                } while (acceptOp(","));
                expectOp(")");
            }
            // Checked once the call is complete, because these words come after the closing
            // parenthesis. Left unread, they would surface as a vague syntax error.
            if (isWord("OVER")) unsupported("OVER (analytic function)");
            if (isWord("KEEP") || isWord("WITHIN")) unsupported(upper(peek().text) + " (aggregate clause)");
            return e;
        }
        if (names.size() > 2) {
            // SCHEMA.PACKAGE.MEMBER without an argument list is a call.
            auto e = make(EK::Func);
            e->names = std::move(names);
            return e;
        }
        // Calls and longer names have returned above, so a Column has one or two name parts.
        auto e = make(EK::Column);
        e->names = std::move(names);
        // The mark is accepted directly after a column and nowhere else; after a call or a literal
        // it remains unread and causes a syntax error. planFrom() finds marked columns by this
        // flag.
        if (peek().kind == Tok::OuterMark) {
            ++i_;
            e->outer = true;
        }
        return e;
    }
};

} // namespace

// Each call builds its own Parser, so index and nesting start from zero and nothing carries over
// between statements.
Parsed parse(const std::vector<Token>& tokens) {
    Parser p(tokens);
    return p.parseAll();
}

} // namespace zdb::oracle::detail
