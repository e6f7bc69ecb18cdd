#include "database/engine/PreparedStatements.h"

#include "database/engine/Dialect.h"
#include "database/engine/SchemaGuard.h"

#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>

#include <optional>
#include <unordered_map>
#include <vector>

namespace dc::db {

namespace {

// Texts kept per connection. Most statements have a fixed text; those with a
// list of marks per row make a text per row count, which the least recently
// used ones make room for.
constexpr qsizetype kKeptPerConnection = 100;

struct Kept {
    std::shared_ptr<PreparedStatement> statement;
    quint64 lastUse = 0;
};

struct ConnectionStatements {
    QPointer<QSqlDriver> driver;
    QHash<QString, Kept> byText;
    quint64 uses = 0;
    // Every statement made for the connection that may still be alive, kept
    // or lent fresh: a reconnect finishes them all on the old session.
    std::vector<std::weak_ptr<PreparedStatement>> made;
    // SQLite: the schema cookie the kept statements were prepared under,
    // read through a query of its own; -1 before the first look.
    std::optional<QSqlQuery> schemaCookie;
    int cookie = -1;
};

thread_local std::unordered_map<const QSqlDriver *, ConnectionStatements> t_kept;

// The statements of `db`'s connection; none while it is closed (a closed
// connection's preparations are gone with its session) or when the driver
// at this address is another one than the one they were made on.
ConnectionStatements &statementsOf(const QSqlDatabase &db)
{
    QSqlDriver *driver = db.driver();
    ConnectionStatements &c = t_kept[driver];
    if (c.driver != driver || !driver->isOpen()) {
        c = ConnectionStatements{};
        c.driver = driver;
    }
    return c;
}

// Makes room for one more text: the least recently used free statement goes.
void makeRoom(ConnectionStatements &c)
{
    if (c.byText.size() < kKeptPerConnection)
        return;
    auto oldest = c.byText.end();
    for (auto it = c.byText.begin(); it != c.byText.end(); ++it)
        if (!it->statement->lent && (oldest == c.byText.end() || it->lastUse < oldest->lastUse))
            oldest = it;
    if (oldest != c.byText.end())
        c.byText.erase(oldest);
}

// The rows of a lent statement's run, read through its own query; gives the
// statement back, finished, when the caller's last copy goes.
class LentResult : public QSqlResult {
public:
    explicit LentResult(std::shared_ptr<PreparedStatement> statement)
        : QSqlResult(statement->query.driver())
        , m_statement(std::move(statement))
        , m_query(m_statement->query)
    {
        setQuery(m_query.lastQuery());
        setForwardOnly(true);
        setSelect(m_query.isSelect());
        setActive(m_query.isActive());
        setAt(QSql::BeforeFirstRow);
    }

    ~LentResult() override { giveBack(); }

    LentResult(const LentResult &) = delete;
    LentResult &operator=(const LentResult &) = delete;

    QVariant handle() const override { return m_query.result() ? m_query.result()->handle() : QVariant(); }

protected:
    QVariant data(int i) override { return m_query.value(i); }
    bool isNull(int i) override { return m_query.isNull(i); }
    // A lent result is read, never run again under its own caller.
    bool reset(const QString &) override { return false; }
    // QSqlQuery::finish(): the caller is done with the rows, and the
    // statement is free for the next run of its text.
    void detachFromResultSet() override { giveBack(); }

    bool fetchNext() override
    {
        if (!m_query.next()) {
            // A read that ended on an error says so, as the query itself would.
            if (m_query.lastError().isValid())
                setLastError(m_query.lastError());
            return false;
        }
        setAt(m_query.at());
        return true;
    }

    // Forward only: a row behind the current one cannot be reached again.
    bool fetch(int i) override
    {
        if (i < at())
            return false;
        while (at() < i)
            if (!fetchNext())
                return false;
        return true;
    }

    bool fetchFirst() override { return at() == QSql::BeforeFirstRow && fetchNext(); }

    bool fetchLast() override
    {
        if (!fetchNext())
            return false;
        while (fetchNext()) {
        }
        return true;
    }

    int size() override { return m_query.size(); }
    int numRowsAffected() override { return m_query.numRowsAffected(); }
    QSqlRecord record() const override { return m_query.record(); }
    QVariant lastInsertId() const override { return m_query.lastInsertId(); }

private:
    // Once only: after it the statement may be lent to another caller.
    void giveBack()
    {
        if (m_givenBack)
            return;
        m_givenBack = true;
        m_query.finish();
        m_statement->lent = false;
    }

    std::shared_ptr<PreparedStatement> m_statement;
    QSqlQuery &m_query;
    bool m_givenBack = false;
};

std::shared_ptr<PreparedStatement> freshStatement(const QSqlDatabase &db, ConnectionStatements *c = nullptr)
{
    auto s = std::make_shared<PreparedStatement>();
    s->query = QSqlQuery(db);
    s->query.setForwardOnly(true);
    s->lent = true;
    if (c) {
        std::erase_if(c->made, [](const std::weak_ptr<PreparedStatement> &w) { return w.expired(); });
        c->made.push_back(s);
    }
    return s;
}

// Whether the columns of the statement's result are those of a `*` (or
// `alias.*`) and so follow the tables' columns: a column added under a kept
// preparation would change its result's shape.
bool selectsStar(const QString &sql)
{
    static const QRegularExpression star(QStringLiteral("(?:\\bSELECT|,)\\s*(?:DISTINCT\\s+)?(?:[A-Za-z_][A-Za-z0-9_]*\\.)?\\*"),
                                         QRegularExpression::CaseInsensitiveOption);
    return sql.contains(star);
}

// A statement finished on the session it was made on: its query (and with
// it the preparation) goes now, while the old session is still the
// connection's, so that nothing of it reaches the next session when the
// caller lets its result go later.
void finishOnOldSession(PreparedStatement &s)
{
    s.query = QSqlQuery(static_cast<QSqlResult *>(nullptr));
    s.prepared = false;
}

} // namespace

std::shared_ptr<PreparedStatement> borrowStatement(const QSqlDatabase &db, const QString &sql)
{
    if (!db.driver())
        return freshStatement(db);
    ConnectionStatements &c = statementsOf(db);
    if (dialectOf(db) == Dialect::Sqlite)
        requireUnchangedSchema(db);
    if (selectsStar(sql))
        return freshStatement(db, &c);
    const auto it = c.byText.find(sql);
    if (it != c.byText.end()) {
        if (it->statement->lent)
            return freshStatement(db, &c);
        it->lastUse = ++c.uses;
        it->statement->lent = true;
        return it->statement;
    }
    makeRoom(c);
    std::shared_ptr<PreparedStatement> s = freshStatement(db, &c);
    c.byText.insert(sql, Kept{s, ++c.uses});
    return s;
}

namespace {

// PRAGMA schema_version: SQLite counts every change of the schema in it, made
// on any connection to the file. -1 when it cannot be read.
int readCookie(const QSqlDatabase &db, ConnectionStatements &c)
{
    if (!c.schemaCookie) {
        c.schemaCookie.emplace(db);
        c.schemaCookie->setForwardOnly(true);
        c.schemaCookie->prepare(QStringLiteral("PRAGMA schema_version"));
    }
    const int cookie = c.schemaCookie->exec() && c.schemaCookie->next() ? c.schemaCookie->value(0).toInt() : -1;
    c.schemaCookie->finish();
    return cookie;
}

} // namespace

void dropKeptStatements(const QSqlDatabase &db)
{
    if (db.driver())
        statementsOf(db).byText.clear();
}

bool sqliteSchemaUnchanged(const QSqlDatabase &db)
{
    ConnectionStatements &c = statementsOf(db);
    // A cookie that cannot be read counts as changed: the long way decides.
    const int now = readCookie(db, c);
    if (now >= 0 && now == c.cookie)
        return true;
    // Nothing prepared under another schema is run again.
    c.byText.clear();
    return false;
}

void acceptSqliteSchema(const QSqlDatabase &db)
{
    ConnectionStatements &c = statementsOf(db);
    c.byText.clear();
    c.cookie = readCookie(db, c);
}

QSqlQuery lendResult(std::shared_ptr<PreparedStatement> statement)
{
    return QSqlQuery(new LentResult(std::move(statement)));
}

void returnStatement(const QSqlDatabase &db, const QString &sql, const std::shared_ptr<PreparedStatement> &statement,
                     bool usable)
{
    statement->query.finish();
    statement->lent = false;
    if (usable || !db.driver())
        return;
    const auto c = t_kept.find(db.driver());
    if (c == t_kept.end())
        return;
    const auto it = c->second.byText.find(sql);
    if (it != c->second.byText.end() && it->statement == statement)
        c->second.byText.erase(it);
}

void forgetStatements(const QSqlDatabase &db)
{
    const auto own = t_kept.find(db.driver());
    if (own != t_kept.end() && own->second.driver == db.driver())
        for (const std::weak_ptr<PreparedStatement> &w : own->second.made)
            if (const std::shared_ptr<PreparedStatement> s = w.lock())
                finishOnOldSession(*s);
    // Connections gone since (their driver deleted) are forgotten as well.
    for (auto it = t_kept.begin(); it != t_kept.end();)
        it = it->second.driver.isNull() || it->first == db.driver() ? t_kept.erase(it) : std::next(it);
}

int keptStatements(const QSqlDatabase &db)
{
    const auto c = t_kept.find(db.driver());
    return c == t_kept.end() || c->second.driver != db.driver() ? 0 : int(c->second.byText.size());
}

} // namespace dc::db
