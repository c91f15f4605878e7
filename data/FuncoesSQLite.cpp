/*
 * Registers SQLite functions for case mapping, accent folding, accent-insensitive matching and
 * decimal cutting, plus a case-insensitive collation, on one connection. Each text function
 * returns null for a null argument, while zor_cortado treats null as 0. Folding first tries a
 * byte-level pass over the UTF-8 text and falls back to semAcento, which works on full Unicode.
 * The QSqlDatabase overload pulls the raw handle out of Qt's driver and passes it to the handle
 * overload, which performs the registrations.
 */
#include "data/FuncoesSQLite.h"

#include "core/Utilitarios.h"
#include "data/Esquema.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

namespace {

QString textoArgumento(sqlite3_value *v)
{
    // sqlite3_value_bytes is read after sqlite3_value_text, so it counts the UTF-8 form just
    // produced; a null pointer gives an empty QString.
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

void resultado(sqlite3_context *ctx, const QString &s)
{
    const QByteArray b = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because `b` is destroyed when
    // this function returns.
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// F is a template argument, so each text function gets its own callback while sharing the null
// check.
template <QString (*F)(const QString &)> void funcao(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultado(ctx, F(textoArgumento(argv[0])));
}

// Folds ASCII and the accented Latin-1 letters straight on the UTF-8 bytes,
// the common case of searches over large lists; false when the text holds
// anything else, which then takes the general path.
bool semAcentoRapido(const unsigned char *p, int n, QByteArray &saida)
{
    // Base letter of U+00C0..U+00FF, 0 where the letter has no plain base.
    static const char base[64 + 1] = "aaaaaa\0ceeeeiiii\0nooooo\0\0uuuuy\0\0aaaaaa\0ceeeeiiii\0nooooo\0\0uuuuy\0y";
    // The output is never longer than the input because each accented pair becomes one byte: three
    // bytes of "Mé" give two. So it is sized to n up front and shrunk to k at the end.
    saida.resize(n);
    int k = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            saida[k++] = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
        } else if (c == 0xC3 && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
            const char b = base[(p[i + 1] & 0x3F)];
            // A zero entry has no plain base, so the whole text goes to the general path.
            if (!b)
                return false;
            saida[k++] = b;
            ++i;
        } else {
            // Any other non-ASCII byte, including a 0xC3 at the very end, leaves the fast path.
            return false;
        }
    }
    saida.resize(k);
    return true;
}

void funcaoSemAcento(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *p = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    QByteArray saida;
    if (p && semAcentoRapido(p, n, saida)) {
        sqlite3_result_text(ctx, saida.constData(), int(saida.size()), SQLITE_TRANSIENT);
        return;
    }
    resultado(ctx, semAcento(textoArgumento(argv[0])));
}

// zor_semelhante(texto, padrao): zor_semacento(texto) like padrao, without
// building the folded text as a value of its own: the fold goes into a buffer
// reused row after row and the pattern is matched there by SQLite's own LIKE.
void funcaoSemelhante(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *padrao = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
    const auto *p = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    if (!padrao || !p) {
        sqlite3_result_null(ctx);
        return;
    }
    // The buffer is reused across rows on the same thread, and the fast pass resizes it each time,
    // so earlier contents never remain.
    thread_local QByteArray dobrado;
    if (!semAcentoRapido(p, n, dobrado))
        dobrado = semAcento(textoArgumento(argv[0])).toUtf8();
    // sqlite3_strlike returns 0 on a match, and escape 0 means no escape character, so the result
    // is 1 or 0.
    sqlite3_result_int(ctx, sqlite3_strlike(padrao, dobrado.constData(), 0) == 0);
}

// zor_cortado(x, casas): x cut (not rounded) to `casas` decimals as the
// program cuts the values it stores (ValorCortado); null counts as 0.
void funcaoCortado(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // A null `casas` reads as 0 through sqlite3_value_int.
    const double v = sqlite3_value_type(argv[0]) == SQLITE_NULL ? 0.0 : sqlite3_value_double(argv[0]);
    sqlite3_result_double(ctx, ValorCortado(v, sqlite3_value_int(argv[1])));
}

QString maiusculas(const QString &s) { return s.toUpper(); }
QString minusculas(const QString &s) { return s.toLower(); }

int comparar(void *, int n1, const void *p1, int n2, const void *p2)
{
    // Texts that differ only in case fold to the same string and compare as equal.
    const QString a = QString::fromUtf8(static_cast<const char *>(p1), n1).toCaseFolded();
    const QString b = QString::fromUtf8(static_cast<const char *>(p2), n2).toCaseFolded();
    return a.compare(b);
}

} // namespace

QString semAcento(const QString &texto)
{
    // Decomposition splits "é" into "e" plus a non-spacing mark, the mark is dropped, and case
    // folding then gives "Média" -> "media".
    const QString decomposto = texto.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(decomposto.size());
    for (const QChar c : decomposto)
        if (c.category() != QChar::Mark_NonSpacing)
            r += c;
    return r.toCaseFolded();
}

bool registrarFuncoesSQLite(QSqlDatabase &db, QString *erro)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    // The type name is checked before the cast below reads the variant's data as a sqlite3
    // pointer.
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) {
        if (erro)
            *erro = QStringLiteral("A conexão não é SQLite.");
        return false;
    }
    // The handle is null when the connection is not open.
    auto *handle = *static_cast<sqlite3 *const *>(h.data());
    if (!handle) {
        if (erro)
            *erro = QStringLiteral("A conexão SQLite não está aberta.");
        return false;
    }
    return registrarFuncoesSQLite(handle, erro);
}

bool registrarFuncoesSQLite(sqlite3 *handle, QString *erro)
{
    // SQLITE_DETERMINISTIC lets SQLite use these functions in index expressions and partial-index
    // conditions.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    int rc = sqlite3_create_function_v2(handle, "upper", 1, flags, nullptr, funcao<maiusculas>, nullptr, nullptr,
                                        nullptr);
    // Each registration runs only if the previous one succeeded, so sqlite3_errmsg reports the
    // first failure.
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(handle, "lower", 1, flags, nullptr, funcao<minusculas>, nullptr, nullptr,
                                        nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(handle, "zor_semacento", 1, flags, nullptr, funcaoSemAcento, nullptr,
                                        nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(handle, "zor_semelhante", 2, flags, nullptr, funcaoSemelhante, nullptr,
                                        nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(handle, "zor_cortado", 2, flags, nullptr, funcaoCortado, nullptr, nullptr,
                                        nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_collation_v2(handle, Esquema::ColacaoSemCaixa.toUtf8().constData(), SQLITE_UTF8, nullptr,
                                         comparar, nullptr);
    if (rc != SQLITE_OK && erro)
        *erro = QString::fromUtf8(sqlite3_errmsg(handle));
    return rc == SQLITE_OK;
}
