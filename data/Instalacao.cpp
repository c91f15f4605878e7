/*
 * Creates a working installation in a folder on demand: the folder itself, a data folder that only
 * its owner can use, and a settings file with default alias values. Whether the settings file
 * exists is the only thing that decides if anything is written, so a folder holding just that file
 * counts as installed.
 */
#include "data/Instalacao.h"

#include "platform/ArquivosPrivados.h"
#include "platform/IniArquivo.h"
#include "settings/Configuracao.h"

#include <QDir>

namespace Instalacao {

bool garantir(const QString &pasta, QString *erro, bool *criada)
{
    if (criada)
        *criada = false;
    const QDir raiz(pasta);
    if (!QDir().mkpath(raiz.absolutePath())) {
        if (erro)
            *erro = QStringLiteral("Não foi possível criar a pasta %1.").arg(raiz.absolutePath());
        return false;
    }
    const QString arquivo = raiz.filePath(Configuracao::NomeArquivo);
    // An existing settings file ends the work with true and leaves *criada false, even when the
    // data folder is missing.
    if (QFile::exists(arquivo))
        return true;
    const QString dados = raiz.filePath(QStringLiteral("dados"));
    // The data folder holds the database: its owner's only, when made here.
    if (!ArquivosPrivados::criarPasta(dados)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível criar a pasta %1.").arg(dados);
        return false;
    }
    IniArquivo ini(arquivo);
    const QString secao = QStringLiteral("CurrentVersion");
    ini.escrever(secao, QStringLiteral("RootDirectory"), raiz.absolutePath());
    ini.escrever(secao, QStringLiteral("ServerName"), dados);
    ini.escrever(secao, QStringLiteral("AliasName"), QStringLiteral("px_Zelmora"));
    ini.escrever(secao, QStringLiteral("AliasType"), QStringLiteral("PARADOX"));
    // The settings file is written last, after both folders exist. If writing fails, the folders
    // stay but there is no file, so the next call tries the whole setup again.
    if (!ini.gravar()) {
        if (erro)
            *erro = ini.erro();
        return false;
    }
    if (criada)
        *criada = true;
    return true;
}

} // namespace Instalacao
