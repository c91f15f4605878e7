#include "data/FuncoesSQLite.h"

#include "data/Esquema.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

namespace {

QString textoArgumento(sqlite3_value *v)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

void resultado(sqlite3_context *ctx, const QString &s)
{
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

template <QString (*F)(const QString &)> void funcao(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultado(ctx, F(textoArgumento(argv[0])));
}

QString maiusculas(const QString &s) { return s.toUpper(); }
QString minusculas(const QString &s) { return s.toLower(); }

int comparar(void *, int n1, const void *p1, int n2, const void *p2)
{
    const QString a = QString::fromUtf8(static_cast<const char *>(p1), n1).toCaseFolded();
    const QString b = QString::fromUtf8(static_cast<const char *>(p2), n2).toCaseFolded();
    return a.compare(b);
}

} // namespace

QString semAcento(const QString &texto)
{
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
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) {
        if (erro)
            *erro = QStringLiteral("A conexão não é SQLite.");
        return false;
    }
    auto *handle = *static_cast<sqlite3 *const *>(h.data());
    if (!handle) {
        if (erro)
            *erro = QStringLiteral("A conexão SQLite não está aberta.");
        return false;
    }
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    int rc = sqlite3_create_function_v2(handle, "upper", 1, flags, nullptr, funcao<maiusculas>, nullptr, nullptr,
                                        nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(handle, "lower", 1, flags, nullptr, funcao<minusculas>, nullptr, nullptr,
                                        nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(handle, "zor_semacento", 1, flags, nullptr, funcao<semAcento>, nullptr,
                                        nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_collation_v2(handle, Esquema::ColacaoSemCaixa.toUtf8().constData(), SQLITE_UTF8, nullptr,
                                         comparar, nullptr);
    if (rc != SQLITE_OK && erro)
        *erro = QString::fromUtf8(sqlite3_errmsg(handle));
    return rc == SQLITE_OK;
}
