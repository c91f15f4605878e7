#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// An INI-layout text file (sections, keys, values; UTF-8) read and written
// through SimpleIni. Keys and sections the caller never touches survive a
// save unchanged, comments included. Saving is atomic: the new content goes to
// a temporary file that replaces the old one only when fully written.
class IniArquivo
{
public:
    explicit IniArquivo(QString caminho = {});
    ~IniArquivo();
    IniArquivo(const IniArquivo &) = delete;
    IniArquivo &operator=(const IniArquivo &) = delete;

    const QString &caminho() const { return m_caminho; }

    // Reads the file. A missing file reads as empty and succeeds. A file that
    // is not a readable INI text (binary content, invalid UTF-8) reads as empty
    // and fails, with the reason in erro().
    bool carregar();
    // Reads from a text already in memory (same rules as carregar()).
    bool carregarTexto(const QByteArray &conteudo);
    // Writes the file atomically, creating its folder when needed.
    bool gravar();
    QByteArray texto() const;

    QString erro() const { return m_erro; }

    QString ler(const QString &secao, const QString &chave, const QString &padrao = {}) const;
    bool existe(const QString &secao, const QString &chave) const;
    void escrever(const QString &secao, const QString &chave, const QString &valor);
    // Deletes a key; the section goes with its last key unless `manterSecao`.
    bool apagarChave(const QString &secao, const QString &chave, bool manterSecao = false);
    bool apagarSecao(const QString &secao);
    // Adds an empty section (nothing when it exists).
    void criarSecao(const QString &secao);
    QStringList secoes() const;
    QStringList chaves(const QString &secao) const;
    void limpar();

private:
    struct Dados;
    std::unique_ptr<Dados> d;
    QString m_caminho;
    QString m_erro;
};
