#pragma once

#include "tools/TtxBackup.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

// Connects to every event of a TtxBackup and records what it raised, in
// order; optional answers decide the Action flags.
class RegistroEventos : public QObject
{
    Q_OBJECT

public:
    explicit RegistroEventos(TtxBackup &backup, bool comDisco = true);

    QStringList eventos;   // "inicio", "fim", "disco N", "mensagem", "descomprimir", "comprimir"
    QStringList mensagens; // texts of OnDisplayMessage
    QList<int> discos;     // volumes asked for
    QList<int> percentuais;
    QStringList listaInicial; // FileList of OnStartBackup
    bool foraDaThreadPrincipal = false;

    std::function<void(QStringList &lista, bool &acao)> aoIniciar;
    std::function<void(int percentual, bool &acao)> aoProgresso;
    std::function<void(int volume, bool &acao)> aoPedirDisco;
    std::function<void(const QString &arquivo, bool &acao)> aoDescomprimir;

private:
    void anotarThread();
};
