#pragma once

#include "core/Banco.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QUuid>

#include <functional>

// Another station on the database of `banco`: a second connection (its own
// SQLite handle or Firebird attachment) given to `trabalho`, then closed.
inline void OutraEstacao(Banco &banco, const std::function<void(Banco &)> &trabalho)
{
    const QString nome = QStringLiteral("outra-estacao-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(banco.db(), nome);
        if (!db.open())
            qFatal("second connection: %s", qPrintable(db.lastError().text()));
        Banco outra(nome, banco.motor());
        outra.definirEspera(30000);
        trabalho(outra);
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
}
