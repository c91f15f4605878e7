#pragma once

#include "core/Contexto.h"
#include "data/TfDMZor.h"
#include "settings/Configuracao.h"

#include <QTemporaryDir>

#include <memory>

// A database for the report and count tests on one engine ("sqlite" or
// "firebird"), emptied before each test, with helpers that write projects
// and functions straight into the tables.
class BaseRelatorios
{
public:
    // False with the reason in erro(); `pular` true when the engine is not
    // available here (the test skips).
    bool preparar(const QString &motor, const QString &nomeBanco, bool &pular);
    QString erro() const { return m_erro; }

    TfDMZor &dm() { return *m_dm; }
    Banco &banco() { return m_dm->banco(); }
    Configuracao &configuracao() { return *m_cfg; }
    Contexto &contexto() { return m_ctx; }

    void aplicativo(const QString &a);
    // A project with its totals and characteristics rows; a development
    // project's factor is `fator`; an enhancement's factors are set with fatoresMelhoria().
    void projeto(const QString &a, const QString &p, const QString &categoria, double fator = 1.0);
    void fatoresMelhoria(const QString &a, const QString &p, double anterior, double atual);
    void graus(const QString &a, const QString &p, const QList<int> &quatorze);
    // A function; `melhoria` only for enhancement projects (a null QString writes null).
    void funcao(bool dados, qint64 id, const QString &a, const QString &p, const QString &funcao,
                double pontos, const QString &descricao = QStringLiteral("Função"),
                const QString &melhoria = {}, bool projetoMelhoria = false);
    void estrutura(bool melhoria, qint64 idTT, qint64 idTD, const QString &a, const QString &p,
                   const QString &operacao);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Configuracao> m_cfg;
    Contexto m_ctx;
    std::unique_ptr<TfDMZor> m_dm;
    QString m_erro;
    static inline QHash<QString, QString> s_bancosFirebird;
};
