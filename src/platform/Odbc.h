#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace korvale::odbc {

// A thin layer over the ODBC C API of the driver manager. Remote databases are reached with
// the connect string exactly as the site wrote it, every value travels as a bound parameter,
// and a failure comes back as a value holding every diagnostic record the driver gave, so
// the caller can say why and go on: a remote database never stops a station.

struct DiagnosticRecord {
    QString sqlState;
    qint32 nativeCode = 0;
    QString text;
};

struct Error {
    QString operation;  // what was attempted: "connect", "prepare", "execute", "fetch", "read"
    QList<DiagnosticRecord> records;

    // A unique or primary key refused the row: the row is there already. Another integrity
    // rule (NOT NULL, CHECK, a foreign key) refused a row that was never stored, so it is
    // no duplicate.
    bool isDuplicateKey() const;
    // The login lacks the right the statement needs (SELECT on a table, say).
    bool isPermissionDenied() const;
    // The login or the statement time-out ran out, or the call was given up on as they would.
    bool isTimeout() const;
    // Every record on one line as "text (SQLSTATE, native code)", "; " between them,
    // passwords masked: fit for a message or a line of the operations file.
    QString detail() const;
};

template <typename T>
class Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Error error) : m_error(std::move(error)) {}

    bool ok() const { return m_value.has_value(); }
    // Only when ok().
    T& value() { return *m_value; }
    const T& value() const { return *m_value; }
    const Error& error() const { return m_error; }

private:
    std::optional<T> m_value;
    Error m_error;
};

// A bound parameter: SQL NULL, text, integer, double or a date-time (sent as the wall-clock
// time it shows, without a zone).
using Value = std::variant<std::nullptr_t, QString, qint64, double, QDateTime>;

class Connection;

// How a connection's driver takes text. A Unicode driver takes and gives UTF-16; an ANSI
// driver refuses it (the ANSI PostgreSQL driver does, for parameters and for results) and
// takes 8-bit text instead, which on Linux is UTF-8 as the locale's and the driver's client
// encoding are. Learnt from the driver's first refusal and kept for the connection.
struct TextForm {
    bool narrow = false;
};

// A prepared statement. It must not outlive the connection that prepared it.
class Statement {
public:
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // Runs the statement with `parameters` for its "?" markers, in order; the number of rows
    // changed (-1 where the driver does not say, as for a query).
    Result<qint64> execute(const QList<Value>& parameters = {});

    // Moves to the next row of a query's result: true on a row, false past the last.
    Result<bool> next();
    int columnCount() const;
    QString columnName(int column) const;
    // Whether the driver gives the column as a date, a time or a timestamp, which the data
    // base compares as such, rather than as text.
    bool columnHoldsTime(int column) const;
    // Whether the driver gives the column as a number (an integer, a decimal, a float), which
    // the data base keeps and compares as one: "0042" goes in as 42.
    bool columnHoldsNumber(int column) const;
    // The column of the current row, numbered from 0; nullopt for SQL NULL. Each column is
    // read once per row, in increasing order.
    Result<std::optional<QString>> text(int column);

private:
    friend class Connection;
    Statement(void* handle, std::shared_ptr<TextForm> textForm)
        : m_handle(handle)
        , m_textForm(std::move(textForm))
    {
    }
    void release();
    Error errorOf(const QString& operation) const;
    Result<qint64> run(const QList<Value>& parameters);
    bool refusesWideText() const;
    Result<std::optional<QString>> readText(int column, bool narrow);

    void* m_handle = nullptr;
    std::shared_ptr<TextForm> m_textForm;
};

class Connection {
public:
    // Connects with `connectString` as given (but see withDeadPeerDetection), never
    // prompting. The driver gives up after `loginTimeout` where it can (a server that accepts
    // and never answers); a file database has nothing to wait for.
    static Result<Connection> open(const QString& connectString, std::chrono::seconds loginTimeout);

    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    // The longest any later statement may run before the driver cancels it; none by default.
    void setStatementTimeout(std::chrono::seconds timeout) { m_statementTimeout = timeout; }

    Result<Statement> prepare(const QString& sql);
    // Prepares and runs `sql` once; the number of rows changed.
    Result<qint64> execute(const QString& sql, const QList<Value>& parameters = {});

    // The name of the data base product, as the driver gives it ("PostgreSQL", "SQLite").
    QString productName() const;

    // The driver knows the connection is lost (only some drivers can tell before a statement).
    bool isDead() const;

    // Starts a transaction: later statements take effect together at commit(), or not at all.
    // Either ends it and returns to each statement standing alone.
    Result<bool> begin();
    Result<bool> commit();
    Result<bool> rollback();

private:
    Connection(void* environment, void* connection) : m_environment(environment), m_connection(connection) {}
    void release();
    Result<bool> endTransaction(short completion, const QString& operation);

    void* m_environment = nullptr;
    void* m_connection = nullptr;
    std::shared_ptr<TextForm> m_textForm = std::make_shared<TextForm>();
    std::chrono::seconds m_statementTimeout{0};
};

// `connectString` with what its driver needs to notice a peer that stopped answering after the
// login (a host that vanished, a cable pulled): the server's time-outs cannot tell, and TCP
// alone would wait for hours. For PostgreSQL's driver that is TCP keep-alives from
// `loginTimeout` of silence on, and a user time-out of twice `loginTimeout` for data the peer
// does not acknowledge; options the string sets itself are left as they are. Other drivers'
// strings are returned unchanged.
QString withDeadPeerDetection(const QString& connectString, std::chrono::seconds loginTimeout);

// `text` with the value of every PWD= and Password= attribute replaced by "****", keys matched
// without regard to case, braced values ({...} with "}}" for a brace) masked whole. For any
// text that may hold a connect string: messages, the operations file, mail.
QString maskPasswords(const QString& text);

// A table or column name from the settings that may go into SQL: letters, digits and "_",
// not starting with a digit, or such a name quoted as "name", [name] or `name` (blanks allowed
// inside quotes). A table name may carry one schema qualifier: schema.table.
bool isSqlIdentifier(QStringView name);
bool isSqlTableName(QStringView name);

}  // namespace korvale::odbc
