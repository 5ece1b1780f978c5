/*
 * Wraps the ODBC C API in move-only Connection and Statement types that own their handles and
 * report failures as Error values built from the driver's diagnostic records. Connection::open
 * allocates an environment and a connection handle, adds keep-alive settings to a PostgreSQL
 * connect string, and connects. Each Statement made by prepare shares the connection's TextForm,
 * so once one statement finds that the driver refuses wide text, later binds and reads on that
 * connection use 8-bit UTF-8 text. A Statement binds Value parameters into buffers that last for
 * one run, executes, and is then stepped with next and read column by column. Error sorts its
 * records into duplicate key, refused privilege or time-out, and renders them with passwords
 * masked.
 */
#include "platform/Odbc.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <vector>

namespace korvale::odbc {

// The driver manager's wide characters are UTF-16 code units, as QString's.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t));

namespace {

// The drivers take non-const buffers that they only read.
SQLWCHAR* wide(QString& text)
{
    // The pointer points into the QString's own buffer and is valid only while that string lives
    // unchanged, which is why callers hand in a local copy.
    return reinterpret_cast<SQLWCHAR*>(text.data());
}

// The length is in UTF-16 code units, not bytes; callers that get byte counts from the driver
// divide by sizeof(SQLWCHAR) first.
QString fromWide(const SQLWCHAR* text, qsizetype length)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
}

bool succeeded(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

// Collects every diagnostic record of a handle, numbered from 1, until SQLGetDiagRecW stops
// succeeding after the last one. A null handle gives an empty list.
QList<DiagnosticRecord> diagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    QList<DiagnosticRecord> records;
    if (!handle)
        return records;
    std::vector<SQLWCHAR> message(1024);
    for (SQLSMALLINT number = 1;; ++number) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRecW(type, handle, number, state, &native, message.data(),
                                      SQLSMALLINT(message.size()), &length);
        // A truncated message comes back as SQL_SUCCESS_WITH_INFO with its full length in
        // characters. The buffer grows to that length plus a terminator, and the same record is
        // read again; a 1500-character message gets a 1501-unit buffer.
        if (rc == SQL_SUCCESS_WITH_INFO && size_t(length) >= message.size()) {
            message.resize(size_t(length) + 1);
            rc = SQLGetDiagRecW(type, handle, number, state, &native, message.data(), SQLSMALLINT(message.size()),
                                &length);
        }
        if (!succeeded(rc))
            return records;
        // The SQLSTATE is always five characters; the sixth array slot holds its terminator.
        records.append({fromWide(state, 5), native, fromWide(message.data(), length)});
    }
}

Error errorFrom(const QString& operation, SQLSMALLINT type, SQLHANDLE handle)
{
    return {operation, diagnostics(type, handle)};
}

// Owns one bound parameter's buffer and length until the statement has run.
struct BoundValue {
    // Only the field that matches the Value's alternative is used. The driver reads these buffers
    // when the statement executes, not when it is bound, so they must outlive SQLExecute.
    QString text;
    QByteArray narrowText;
    SQL_TIMESTAMP_STRUCT timestamp{};
    SQLBIGINT integer = 0;
    double real = 0;
    SQLLEN length = 0;
};

// Chooses the C and SQL types from the Value's alternative. The declared column size of text is
// its length, but at least 1, so an empty string still declares a size of 1. `narrow` binds text
// as UTF-8 bytes of type SQL_C_CHAR instead of UTF-16.
SQLRETURN bind(SQLHSTMT statement, SQLUSMALLINT position, const Value& value, BoundValue& bound, bool narrow)
{
    if (std::holds_alternative<std::nullptr_t>(value)) {
        // A null has no buffer, only the SQL_NULL_DATA indicator. It is typed as character data in
        // the connection's current text form, so it takes part in the retry with 8-bit text.
        bound.length = SQL_NULL_DATA;
        if (narrow)
            return SQLBindParameter(statement, position, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0,
                                    &bound.length);
        return SQLBindParameter(statement, position, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 1, 0, nullptr, 0,
                                &bound.length);
    }
    if (const auto* text = std::get_if<QString>(&value); text && narrow) {
        bound.narrowText = text->toUtf8();
        bound.length = SQLLEN(bound.narrowText.size());
        return SQLBindParameter(statement, position, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                SQLULEN(qMax<qsizetype>(bound.narrowText.size(), 1)), 0, bound.narrowText.data(),
                                bound.length, &bound.length);
    }
    if (const auto* text = std::get_if<QString>(&value)) {
        bound.text = *text;
        // The length indicator of wide text counts bytes, not characters: "abc" gives 6.
        bound.length = SQLLEN(bound.text.size() * qsizetype(sizeof(SQLWCHAR)));
        return SQLBindParameter(statement, position, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                SQLULEN(qMax<qsizetype>(bound.text.size(), 1)), 0, wide(bound.text), bound.length,
                                &bound.length);
    }
    if (const auto* integer = std::get_if<qint64>(&value)) {
        bound.integer = *integer;
        return SQLBindParameter(statement, position, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0,
                                &bound.integer, 0, nullptr);
    }
    if (const auto* real = std::get_if<double>(&value)) {
        bound.real = *real;
        return SQLBindParameter(statement, position, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &bound.real,
                                0, nullptr);
    }
    const QDateTime& time = std::get<QDateTime>(value);
    const QDate date = time.date();
    const QTime clock = time.time();
    // The ODBC timestamp fraction is in nanoseconds, so 250 milliseconds is stored as 250000000.
    bound.timestamp = {SQLSMALLINT(date.year()), SQLUSMALLINT(date.month()), SQLUSMALLINT(date.day()),
                       SQLUSMALLINT(clock.hour()), SQLUSMALLINT(clock.minute()), SQLUSMALLINT(clock.second()),
                       SQLUINTEGER(clock.msec()) * 1000000u};
    // Column size 23 and 3 decimals: a date-time to the millisecond.
    return SQLBindParameter(statement, position, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, 3,
                            &bound.timestamp, 0, nullptr);
}

// Where a quoted identifier part ends: the index after its closing quote, or -1.
qsizetype quotedEnd(QStringView name, qsizetype from)
{
    // The closing quote is the opening character itself, except that "[" closes with "]". Only
    // letters, digits, "_" and spaces may stand between the quotes, and an empty part such as "[]"
    // is refused. "[Pay Roll].x" from 0 gives 10.
    const QChar open = name[from];
    const QChar close = open == u'[' ? QChar(u']') : open;
    qsizetype i = from + 1;
    for (; i < name.size() && name[i] != close; ++i) {
        const QChar c = name[i];
        if (!(c.isLetterOrNumber() || c == u'_' || c == u' '))
            return -1;
    }
    if (i >= name.size() || i == from + 1)
        return -1;
    return i + 1;
}

// Where a plain or quoted identifier part starting at `from` ends, or -1.
qsizetype identifierEnd(QStringView name, qsizetype from)
{
    // A plain part starts with a letter or "_" and runs over letters, digits and "_": "emp_2.x"
    // from 0 gives 5. Anything else at `from`, or `from` past the end, gives -1.
    if (from >= name.size())
        return -1;
    const QChar first = name[from];
    if (first == u'"' || first == u'[' || first == u'`')
        return quotedEnd(name, from);
    if (!(first.isLetter() || first == u'_'))
        return -1;
    qsizetype i = from + 1;
    while (i < name.size() && (name[i].isLetterOrNumber() || name[i] == u'_'))
        ++i;
    return i;
}

}  // namespace

bool Error::isDuplicateKey() const
{
    for (const DiagnosticRecord& record : records) {
        // 23505 is the standard's state of a unique key refusal (the rest of class 23 are other
        // rules). Servers that give a generic state say it by their native code: 2601 and 2627
        // for a unique index and a unique or primary key, 1062 for a duplicate entry, and the
        // extended codes 2067 and 1555 of SQLite's unique and primary key. The SQLite driver
        // gives every constraint as 19 under HY000, so there only its text tells.
        if (record.sqlState == QLatin1String("23505") || record.nativeCode == 2601 || record.nativeCode == 2627
            || record.nativeCode == 1062 || record.nativeCode == 2067 || record.nativeCode == 1555)
            return true;
        if (record.nativeCode == 19
            && (record.text.contains(QLatin1String("UNIQUE constraint failed"))
                || record.text.contains(QLatin1String("PRIMARY KEY must be unique"))
                || record.text.contains(QLatin1String(" not unique"))))
            return true;
    }
    return false;
}

bool Error::isPermissionDenied() const
{
    for (const DiagnosticRecord& record : records) {
        // 42501 is the standard's state of a missing privilege. Servers that give the generic
        // 42000 say it by their native code: 229 and 230 for a refused object or column, 1142
        // and 1143 for a refused table or column command.
        if (record.sqlState == QLatin1String("42501"))
            return true;
        const qint32 code = record.nativeCode;
        if (record.sqlState == QLatin1String("42000") && (code == 229 || code == 230 || code == 1142 || code == 1143))
            return true;
    }
    return false;
}

bool Error::isTimeout() const
{
    for (const DiagnosticRecord& record : records) {
        // HYT00 and HYT01 are the standard's states of a time-out; PostgreSQL's driver leaves
        // the statement time-out to the server, which reports the cancel it makes as 57014.
        if (record.sqlState == QLatin1String("HYT00") || record.sqlState == QLatin1String("HYT01")
            || record.sqlState == QLatin1String("57014"))
            return true;
    }
    return false;
}

// Each record becomes "text (state, code)", with runs of whitespace in the text simplified, and
// the records are joined by "; ". For example, "Bad  value" with state 22018 and code 0 gives "Bad
// value (22018, 0)".
QString Error::detail() const
{
    QStringList parts;
    for (const DiagnosticRecord& record : records)
        parts.append(QStringLiteral("%1 (%2, %3)").arg(record.text.simplified(), record.sqlState).arg(record.nativeCode));
    // With no record to quote, the message names the operation that failed instead.
    if (parts.isEmpty())
        return QStringLiteral("%1 failed without a diagnostic record").arg(operation);
    return maskPasswords(parts.join(QLatin1String("; ")));
}

// The moved-from statement keeps a null handle, so its destructor frees nothing.
Statement::Statement(Statement&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr))
    , m_textForm(std::move(other.m_textForm))
{
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        // This statement's own handle is freed before it takes the other's, so reassigning a
        // statement does not leak a handle.
        release();
        m_handle = std::exchange(other.m_handle, nullptr);
        m_textForm = std::move(other.m_textForm);
    }
    return *this;
}

Statement::~Statement()
{
    release();
}

// Nulling the handle makes a second release, as by the destructor after a move-assignment, do
// nothing.
void Statement::release()
{
    if (m_handle)
        SQLFreeHandle(SQL_HANDLE_STMT, m_handle);
    m_handle = nullptr;
}

Error Statement::errorOf(const QString& operation) const
{
    return errorFrom(operation, SQL_HANDLE_STMT, m_handle);
}

Result<qint64> Statement::execute(const QList<Value>& parameters)
{
    // If the first run succeeds, or the connection already uses 8-bit text, there is nothing to
    // retry.
    Result<qint64> done = run(parameters);
    if (done.ok() || m_textForm->narrow)
        return done;
    // An ANSI driver refuses wide text when it copies the parameters, before anything is sent,
    // so the statement runs again with 8-bit text.
    const bool refusedText = std::any_of(done.error().records.cbegin(), done.error().records.cend(),
                                         [](const DiagnosticRecord& r) { return r.sqlState == QLatin1String("HYC00"); });
    // Nulls count as text because they too were bound with a wide character type.
    const bool hasText = std::any_of(parameters.cbegin(), parameters.cend(), [](const Value& v) {
        return std::holds_alternative<QString>(v) || std::holds_alternative<std::nullptr_t>(v);
    });
    if (!refusedText || !hasText)
        return done;
    // The flag lives in the TextForm shared with the connection, so every statement of the
    // connection binds and reads 8-bit text from here on, not just this one.
    m_textForm->narrow = true;
    return run(parameters);
}

Result<qint64> Statement::run(const QList<Value>& parameters)
{
    // Closing any open cursor and clearing the previous bindings lets the same prepared statement
    // run again with new parameters.
    SQLFreeStmt(m_handle, SQL_CLOSE);
    SQLFreeStmt(m_handle, SQL_RESET_PARAMS);
    // The vector is sized once, before any bind, so the addresses handed to the driver do not move
    // while later parameters are bound.
    std::vector<BoundValue> bound(size_t(parameters.size()));
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        // ODBC numbers parameters from 1.
        if (!succeeded(bind(m_handle, SQLUSMALLINT(i + 1), parameters[i], bound[size_t(i)], m_textForm->narrow)))
            return errorOf(QStringLiteral("bind"));
    }
    const SQLRETURN rc = SQLExecute(m_handle);
    // SQL_NO_DATA from SQLExecute means a searched update or delete that matched no row. It is not
    // a failure.
    if (!succeeded(rc) && rc != SQL_NO_DATA)
        return errorOf(QStringLiteral("execute"));
    // The buffers above end here: the driver must not look at them again.
    SQLFreeStmt(m_handle, SQL_RESET_PARAMS);
    // A row count of -1 means the driver could not tell how many rows changed, which is common
    // after a query that returns rows.
    SQLLEN rows = -1;
    if (rc == SQL_NO_DATA)
        rows = 0;  // a change that matched no row
    else if (!succeeded(SQLRowCount(m_handle, &rows)))
        rows = -1;
    return qint64(rows);
}

// Returns true when a row is current and false past the last row. Only a statement that has
// executed a query has rows to fetch.
Result<bool> Statement::next()
{
    const SQLRETURN rc = SQLFetch(m_handle);
    if (rc == SQL_NO_DATA)
        return false;
    if (!succeeded(rc))
        return errorOf(QStringLiteral("fetch"));
    return true;
}

int Statement::columnCount() const
{
    // A failure and a statement with no result set both give 0 columns.
    SQLSMALLINT count = 0;
    if (!succeeded(SQLNumResultCols(m_handle, &count)))
        return 0;
    return count;
}

QString Statement::columnName(int column) const
{
    SQLWCHAR name[256] = {};
    SQLSMALLINT length = 0;
    // Columns are numbered from 0 here and from 1 in ODBC. The buffer size is passed in bytes
    // (512), and the returned length is also in bytes.
    if (!succeeded(SQLColAttributeW(m_handle, SQLUSMALLINT(column + 1), SQL_DESC_NAME, name, sizeof(name), &length,
                                    nullptr)))
        return {};
    // The length is converted to characters, and a longer name is cut to the 255 characters the
    // buffer holds before its terminator.
    return fromWide(name, qMin<qsizetype>(length / qsizetype(sizeof(SQLWCHAR)), 255));
}

bool Statement::columnHoldsTime(int column) const
{
    SQLLEN type = 0;
    if (!succeeded(SQLColAttributeW(m_handle, SQLUSMALLINT(column + 1), SQL_DESC_CONCISE_TYPE, nullptr, 0, nullptr,
                                    &type)))
        return false;
    // Both the ODBC 3 date and time codes and the older ODBC 2 ones are accepted. If the attribute
    // cannot be read, the result is false.
    return type == SQL_TYPE_TIMESTAMP || type == SQL_TYPE_DATE || type == SQL_TYPE_TIME || type == SQL_TIMESTAMP
           || type == SQL_DATE || type == SQL_TIME;
}

bool Statement::columnHoldsNumber(int column) const
{
    SQLLEN type = 0;
    if (!succeeded(SQLColAttributeW(m_handle, SQLUSMALLINT(column + 1), SQL_DESC_CONCISE_TYPE, nullptr, 0, nullptr,
                                    &type)))
        return false;
    switch (type) {
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return true;
    default:
        return false;
    }
}

Result<std::optional<QString>> Statement::text(int column)
{
    // Reads in whichever text form the connection uses at the moment, which can change during this
    // very call.
    return readText(column, m_textForm->narrow);
}

// Reads a value in chunks by repeated SQLGetData calls, each continuing where the last stopped. A
// call that cannot hold the rest of the value returns SQL_SUCCESS_WITH_INFO. For example, a wide
// value of 3000 characters (6000 bytes) gives 4094 bytes and then 1906, which is 3000 characters
// in all. Returns an empty optional for SQL NULL.
Result<std::optional<QString>> Statement::readText(int column, bool narrow)
{
    const qsizetype unit = narrow ? 1 : qsizetype(sizeof(SQLWCHAR));
    QByteArray value;
    // The alignment lets the driver write UTF-16 units straight into the buffer.
    alignas(SQLWCHAR) char chunk[4096];
    for (;;) {
        SQLLEN length = 0;
        const SQLRETURN rc = SQLGetData(m_handle, SQLUSMALLINT(column + 1), narrow ? SQL_C_CHAR : SQL_C_WCHAR, chunk,
                                        sizeof(chunk), &length);
        // If the very first call already gives SQL_NO_DATA, as when the column was read before,
        // the result is an empty string rather than a null.
        if (rc == SQL_NO_DATA)
            break;  // a long value read to its end
        // The retry happens only before any part of the value has arrived. It reads with `narrow`
        // set, so it cannot recurse a second time.
        if (!succeeded(rc) && !narrow && value.isEmpty() && refusesWideText()) {
            // An ANSI driver refuses wide text before it gives any of the value.
            m_textForm->narrow = true;
            return readText(column, true);
        }
        if (!succeeded(rc))
            return errorOf(QStringLiteral("read"));
        if (length == SQL_NULL_DATA)
            return std::optional<QString>();
        // A chunk that did not hold the rest of the value is full, less its terminator.
        const qsizetype capacity = qsizetype(sizeof(chunk)) - unit;
        // SQL_NO_TOTAL means the driver does not know how much is left, so the chunk is taken as
        // full.
        value.append(chunk, length == SQL_NO_TOTAL || length > capacity ? capacity : qsizetype(length));
        if (rc == SQL_SUCCESS)
            break;
    }
    if (narrow)
        return std::optional<QString>(QString::fromUtf8(value));
    // The collected bytes are reinterpreted as UTF-16 units, so a byte count of 6000 becomes 3000
    // characters.
    return std::optional<QString>(fromWide(reinterpret_cast<const SQLWCHAR*>(value.constData()), value.size() / unit));
}

// Inspects the diagnostics that the statement's last failed call left behind; it must run before
// any other call on the handle replaces them.
bool Statement::refusesWideText() const
{
    // 07006 (the C type cannot be had) and HYC00 (not implemented): what a driver says of a
    // C type it does not know.
    for (const DiagnosticRecord& record : diagnostics(SQL_HANDLE_STMT, m_handle)) {
        if (record.sqlState == QLatin1String("07006") || record.sqlState == QLatin1String("HYC00"))
            return true;
    }
    return false;
}

Result<Connection> Connection::open(const QString& connectString, std::chrono::seconds loginTimeout)
{
    const QString operation = QStringLiteral("connect");
    SQLHENV environment = SQL_NULL_HENV;
    // Without an environment there is no handle to ask for diagnostics, so the error carries a
    // record of its own.
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment)))
        return Error{operation, {{QStringLiteral("HY001"), 0, QStringLiteral("No ODBC environment")}}};
    // ODBC requires the version to be set on the environment before a connection handle can be
    // allocated from it.
    SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLHDBC handle = SQL_NULL_HDBC;
    // No Connection owns the environment yet, so this failure path frees it here.
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_DBC, environment, &handle))) {
        Error error = errorFrom(operation, SQL_HANDLE_ENV, environment);
        SQLFreeHandle(SQL_HANDLE_ENV, environment);
        return error;
    }
    // Owns both handles from here; not yet connected, so release() only frees them.
    Connection connection(environment, handle);
    // The login time-out only takes effect when it is set before the connection is made.
    SQLSetConnectAttr(handle, SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(loginTimeout.count())), 0);
    QString text = withDeadPeerDetection(connectString, loginTimeout);
    SQLSMALLINT outLength = 0;
    // SQL_DRIVER_NOPROMPT keeps the driver from opening a dialog. No completed connect string is
    // asked back.
    const SQLRETURN rc = SQLDriverConnectW(handle, nullptr, wide(text), SQLSMALLINT(text.size()), nullptr, 0,
                                           &outLength, SQL_DRIVER_NOPROMPT);
    if (!succeeded(rc)) {
        Error error = errorFrom(operation, SQL_HANDLE_DBC, handle);
        // The connection handle never connected, so it is freed without SQLDisconnect and nulled.
        // The environment stays with `connection`, whose destructor frees it on return.
        SQLFreeHandle(SQL_HANDLE_DBC, std::exchange(connection.m_connection, nullptr));
        return error;
    }
    return connection;
}

// The moved-from connection gets a fresh TextForm. Statements prepared earlier keep the old one,
// which now belongs to this connection.
Connection::Connection(Connection&& other) noexcept
    : m_environment(std::exchange(other.m_environment, nullptr)),
      m_connection(std::exchange(other.m_connection, nullptr)),
      m_textForm(std::exchange(other.m_textForm, std::make_shared<TextForm>())),
      m_statementTimeout(other.m_statementTimeout)
{
}

Connection& Connection::operator=(Connection&& other) noexcept
{
    if (this != &other) {
        release();
        m_environment = std::exchange(other.m_environment, nullptr);
        m_connection = std::exchange(other.m_connection, nullptr);
        m_textForm = std::exchange(other.m_textForm, std::make_shared<TextForm>());
        m_statementTimeout = other.m_statementTimeout;
    }
    return *this;
}

Connection::~Connection()
{
    release();
}

void Connection::release()
{
    if (m_connection) {
        // The connection is disconnected and freed before the environment it was allocated from.
        SQLDisconnect(m_connection);
        SQLFreeHandle(SQL_HANDLE_DBC, m_connection);
    }
    if (m_environment)
        SQLFreeHandle(SQL_HANDLE_ENV, m_environment);
    m_connection = nullptr;
    m_environment = nullptr;
}

Result<Statement> Connection::prepare(const QString& sql)
{
    SQLHSTMT handle = SQL_NULL_HSTMT;
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &handle)))
        return errorFrom(QStringLiteral("prepare"), SQL_HANDLE_DBC, m_connection);
    // The Statement owns the handle from here on, so the failure paths below free it.
    Statement statement(handle, m_textForm);
    // A time-out of 0 or less leaves the driver's default, which ODBC defines as no time-out.
    if (m_statementTimeout.count() > 0)
        SQLSetStmtAttr(handle, SQL_ATTR_QUERY_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(m_statementTimeout.count())), 0);
    // The copy exists because wide() needs a string it may write to.
    QString text = sql;
    if (!succeeded(SQLPrepareW(handle, wide(text), SQLINTEGER(text.size()))))
        return statement.errorOf(QStringLiteral("prepare"));
    return statement;
}

Result<qint64> Connection::execute(const QString& sql, const QList<Value>& parameters)
{
    Result<Statement> statement = prepare(sql);
    if (!statement.ok())
        return statement.error();
    // The prepared statement is freed when this call returns, so this suits statements that return
    // no rows.
    return statement.value().execute(parameters);
}

Result<bool> Connection::begin()
{
    // A transaction is begun by turning autocommit off; the next statement then starts it
    // implicitly.
    if (!succeeded(SQLSetConnectAttr(m_connection, SQL_ATTR_AUTOCOMMIT,
                                     reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_AUTOCOMMIT_OFF)), 0)))
        return errorFrom(QStringLiteral("begin"), SQL_HANDLE_DBC, m_connection);
    return true;
}

Result<bool> Connection::commit()
{
    return endTransaction(SQL_COMMIT, QStringLiteral("commit"));
}

Result<bool> Connection::rollback()
{
    return endTransaction(SQL_ROLLBACK, QStringLiteral("rollback"));
}

Result<bool> Connection::endTransaction(short completion, const QString& operation)
{
    const bool ended = succeeded(SQLEndTran(SQL_HANDLE_DBC, m_connection, SQLSMALLINT(completion)));
    // The error is taken before SQLSetConnectAttr below, because any later call on the handle
    // clears its diagnostics.
    Error error = ended ? Error{} : errorFrom(operation, SQL_HANDLE_DBC, m_connection);
    // Autocommit is turned back on whether or not the commit or rollback succeeded.
    SQLSetConnectAttr(m_connection, SQL_ATTR_AUTOCOMMIT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_AUTOCOMMIT_ON)), 0);
    if (!ended)
        return error;
    return true;
}

QString Connection::productName() const
{
    SQLWCHAR name[256] = {};
    SQLSMALLINT length = 0;
    // The buffer size and the returned length are in bytes; the name is cut at 255 characters.
    if (!succeeded(SQLGetInfoW(m_connection, SQL_DBMS_NAME, name, sizeof(name), &length)))
        return {};
    return fromWide(name, qMin<qsizetype>(length / qsizetype(sizeof(SQLWCHAR)), 255));
}

bool Connection::isDead() const
{
    SQLUINTEGER dead = SQL_CD_FALSE;
    // If the driver cannot report the attribute, the connection is taken as alive.
    if (!succeeded(SQLGetConnectAttr(m_connection, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)))
        return false;
    return dead == SQL_CD_TRUE;
}

// Splits the string at ";" into key=value pairs, where a braced value may itself contain ";". For
// PostgreSQL drivers it appends only the keep-alive keys that are missing. With a login time-out
// of 15, "Driver={PostgreSQL Unicode};Server=s" gains
// "KeepaliveTime=15;KeepaliveInterval=1;pqopt={tcp_user_timeout=30000};".
QString withDeadPeerDetection(const QString& connectString, std::chrono::seconds loginTimeout)
{
    // The attribute names of the string, without regard to case; values may be braced.
    QStringList keys;
    QString driver;
    for (qsizetype i = 0; i < connectString.size();) {
        const qsizetype equals = connectString.indexOf(u'=', i);
        // A trailing segment with no "=" ends the scan and adds no key.
        if (equals < 0)
            break;
        const QString key = connectString.mid(i, equals - i).trimmed().toLower();
        qsizetype end = equals + 1;
        while (end < connectString.size() && connectString[end].isSpace())
            ++end;
        if (end < connectString.size() && connectString[end] == u'{') {
            const qsizetype close = connectString.indexOf(u'}', end);
            end = close < 0 ? connectString.size() : close + 1;
        }
        end = connectString.indexOf(u';', end);
        if (end < 0)
            end = connectString.size();
        if (key == QLatin1String("driver"))
            driver = connectString.mid(equals + 1, end - equals - 1);
        keys.append(key);
        i = end + 1;
    }
    // Only the Driver value is checked, case-insensitively and braces included; other drivers get
    // the string back unchanged.
    if (!driver.contains(QLatin1String("postgres"), Qt::CaseInsensitive))
        return connectString;

    // A time-out of 0 still gives a 1-second keep-alive time and a tcp_user_timeout of 2000
    // milliseconds.
    const qint64 seconds = std::max<qint64>(1, loginTimeout.count());
    QString added;
    if (!keys.contains(QLatin1String("keepalivetime")))
        added += QStringLiteral("KeepaliveTime=%1;").arg(seconds);
    if (!keys.contains(QLatin1String("keepaliveinterval")))
        added += QStringLiteral("KeepaliveInterval=1;");
    if (!keys.contains(QLatin1String("pqopt")))
        added += QStringLiteral("pqopt={tcp_user_timeout=%1};").arg(2 * seconds * 1000);
    // When every key is already present, the caller's string is returned as written.
    if (added.isEmpty())
        return connectString;
    QString text = connectString.trimmed();
    // Appends a ";" if there is none, so the added keys stay separate from the last existing
    // value.
    if (!text.isEmpty() && !text.endsWith(u';'))
        text += u';';
    return text + added;
}

// Copies the text unchanged except that the value after each "password=" or "pwd=", matched in any
// case and anywhere in the text, becomes "****". The key itself is kept as written.
// "UID=a;PWD={x;}}y};Server=s" gives "UID=a;PWD=****;Server=s".
QString maskPasswords(const QString& text)
{
    static const QLatin1String keys[] = {QLatin1String("password="), QLatin1String("pwd=")};
    QString masked;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype keyEnd = -1;
        for (const QLatin1String key : keys) {
            if (QStringView(text).mid(i).startsWith(key, Qt::CaseInsensitive)) {
                keyEnd = i + key.size();
                break;
            }
        }
        if (keyEnd < 0) {
            masked += text[i++];
            continue;
        }
        masked += QStringView(text).mid(i, keyEnd - i);
        masked += QLatin1String("****");
        i = keyEnd;
        if (i < text.size() && text[i] == u'{') {
            // A braced value ends at a "}" that is not doubled; unclosed, it runs to the end.
            for (++i; i < text.size(); ++i) {
                if (text[i] == u'}') {
                    if (i + 1 < text.size() && text[i + 1] == u'}') {
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
            }
        } else {
            // A plain value ends at ";", which is copied on with the text after it.
            while (i < text.size() && text[i] != u';')
                ++i;
        }
    }
    return masked;
}

bool isSqlIdentifier(QStringView name)
{
    // The name must be exactly one part, plain or quoted; an empty name gives -1 and so false.
    return identifierEnd(name, 0) == name.size();
}

// Accepts one part, or two parts joined by a single ".", such as "dbo.[Pay Roll]". A third part
// makes the second part end before the string does, so it is refused.
bool isSqlTableName(QStringView name)
{
    const qsizetype first = identifierEnd(name, 0);
    if (first == name.size())
        return true;
    if (first < 0 || name[first] != u'.')
        return false;
    return identifierEnd(name, first + 1) == name.size();
}

}  // namespace korvale::odbc
