#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// The user's tools of the "Ferramentas" menu: up to ten (title, program)
// pairs in the registry of the current user, key
// "\SOFTWARE\Tarvex\Zor\Tools", slot n being the values Key<n> and Path<n>.
// Titles compare without regard to case.
class ListaFerramentas
{
public:
    static const QString Chave;
    static constexpr int Maximo = 10;

    struct Ferramenta {
        int slot = -1;
        QString titulo;
        QString caminho;
    };

    // Empty `arquivo`: the registry store of the current user.
    explicit ListaFerramentas(QString arquivo = {});

    // The used slots in slot order; false (with what was read) on a registry failure.
    bool Carregar(QList<Ferramenta> &ferramentas);
    QStringList Titulos();
    // The program of the first slot whose title matches; empty when none.
    QString CaminhoFerramenta(const QString &titulo);

    enum class Resultado { Ok, Limite, TituloVazio, Duplicado, NaoEncontrado, ErroRegistro };
    // A new tool in the first free slot.
    Resultado Adicionar(const QString &titulo, const QString &caminho);
    // A new program for the tool of that title (its title stays as it is).
    Resultado Editar(const QString &titulo, const QString &caminho);
    // Deletes every slot with that title.
    Resultado Excluir(const QString &titulo);
    // Writes the tools again in slots 0, 1, 2... in the order of `titulos`,
    // in one write of the store.
    Resultado RegravarOrdem(const QStringList &titulos);

    // The message of a result for the user (empty for Ok).
    QString mensagem(Resultado r) const;

    // What starting the program of a tool means, without a shell: an
    // executable file runs directly, in its own folder; another existing file
    // or an address opens with the desktop's program for it; anything else
    // (empty, a missing file, a bare name or a command line) starts nothing.
    // The window layer does the starting (IniciarFerramenta).
    struct Destino {
        enum class Tipo { Nada, Programa, Documento };
        Tipo tipo = Tipo::Nada;
        QString programa; // Programa: the file to run
        QString pasta;    // Programa: its working folder
        QUrl endereco;    // Documento: the file or address to open
    };
    static Destino DestinoDe(const QString &caminho);

private:
    QString m_arquivo;
    QString m_erro;
};
