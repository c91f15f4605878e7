#pragma once

#include "platform/IniArquivo.h"
#include "platform/RegistroFormato.h"

#include <QString>
#include <QStringList>

#include <functional>

// The registry of this system: keys and values under two roots (current user,
// local machine), each kept in an INI-layout file (format, places and the
// environment variables that move them: platform/RegistroFormato.h).
//
// Key paths are written as on Windows, below the root: "\Software\Tarvex\Zor\Tools"
// (the leading backslash is optional); names compare without regard to case.
// Open a key, then read, write, delete and list its values. Every write reads
// the file again under a lock and replaces it atomically, so writes of other
// program instances survive and a crash never leaves a half-written store.
// Reads use the file as it was when the key was opened or last written.
//
// Values that are not text (written by other tools in the registry-export
// notation, "dword:..." or "hex:...") are kept, listed, reported by
// tipoValor() as NaoTexto and read by lerTexto() as an empty text with ok false.
//
// A damaged file reads as empty (or without its unreadable lines) with a
// warning in aviso() and on the log; before a write replaces it, it is kept
// as "registry.ini.danificado". Failures return false with the reason in erro().
class RegistroSistema
{
public:
    using Raiz = RegistroFormato::Raiz;
    enum class TipoValor { Ausente, Texto, NaoTexto };

    explicit RegistroSistema(Raiz raiz);
    // Works on the given store file instead of a root's usual place.
    explicit RegistroSistema(QString arquivo);

    static QString arquivoDaRaiz(Raiz raiz);
    const QString &arquivo() const { return m_arquivo; }

    // Opens a key for the value operations. Without `criar` a missing key
    // fails (erro() empty: not an error, the key is just not there); with it
    // the key and the keys above it are created.
    bool abrirChave(const QString &chave, bool criar);
    void fecharChave();
    bool chaveAberta() const { return m_aberta; }
    // The open key as "\Software\...", with the spelling the file keeps.
    QString chaveAtual() const;

    bool chaveExiste(const QString &chave);
    // Deletes a key with all its subkeys; a missing key is no error. The root
    // cannot be deleted.
    bool apagarChave(const QString &chave);

    // Values of the open key. A missing value reads as an empty text (ok true);
    // a value that is not text reads as empty with ok false.
    QString lerTexto(const QString &nome, bool *ok = nullptr);
    TipoValor tipoValor(const QString &nome) const;
    bool escreverTexto(const QString &nome, const QString &valor);
    // Deletes a value; a missing value is no error. The key stays.
    bool apagarValor(const QString &nome);
    // Deletes the values `apagar`, then writes the pairs (name, text) of
    // `escrever`, all in one replacement of the store: other programs see
    // either none of the changes or all of them.
    bool alterarValores(const QStringList &apagar, const QList<QPair<QString, QString>> &escrever);
    QStringList subchaves() const;
    QStringList valores() const;

    QString erro() const { return m_erro; }
    QString aviso() const { return m_aviso; }

private:
    bool carregar(IniArquivo &ini, bool &danificado);
    bool alterar(const std::function<bool(IniArquivo &)> &mudanca);
    QString secaoAberta() const;
    QString nomeGuardado(const QString &nome) const;
    bool exigirChave();

    QString m_arquivo;
    IniArquivo m_ini;
    QString m_chave; // normalized; empty for the root
    bool m_aberta = false;
    QString m_erro;
    QString m_aviso;
};
