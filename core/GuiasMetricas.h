#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Banco;

// A metric guide of a contract: how much of its points each function of a
// project is paid by what was done to it. Percentages are stored as typed
// (50 means 50 %).
struct FatorImpacto {
    double percentual = 0;
    QString descricao;
    bool padrao = false; // preselected for an altered function
};

// An item not measurable by function points, worth fixed points per unit.
struct ItemGuia {
    int numero = 0;
    QString descricao;
    double pontos = 0;
};

struct Guia {
    QString nome;
    double inclusao = 100;
    double exclusao = 100;
    double conversao = 100;
    bool fatorAjuste = false;     // the value adjustment factor applies
    std::optional<double> preco;  // R$ of one point; none: no value
    bool embutido = false;        // one of the program's guides: read-only
    QList<FatorImpacto> fatores;  // the list an altered function chooses from
    QList<ItemGuia> itens;

    // The default impact factor: the one marked, else the first, else 100 %.
    double fatorPadrao() const;
    bool temFator(double percentual) const;
    // The factor an altered function is counted with: its own when it is in
    // the list, otherwise the default.
    double fatorAplicado(const std::optional<double> &proprio) const;
    const ItemGuia *item(int numero) const;
};

// The guides of the database and the guide of each project. Every change is
// one transaction; refusals throw Recusa, database failures ErroBanco.
class GuiasMetricas
{
public:
    static constexpr int LarguraNome = 30;
    static constexpr int LarguraDescricao = 100;

    explicit GuiasMetricas(Banco &banco) : m_banco(banco) {}

    // The guides the program brings ("SISP 2.1", "SISP 2.0", "IFPUG").
    static const QList<Guia> &Embutidos();
    // Copies into the database the program's guides it does not hold yet
    // (first use); a guide of the same name already there is kept.
    void GarantirEmbutidos();

    // Names of the guides, in alphabetical order (the program's guides copied first).
    QStringList Nomes();
    std::optional<Guia> Buscar(const QString &nome);
    // Refuses "Guia de métricas não registrado: NOME".
    Guia Ler(const QString &nome);

    // Checks of a guide as typed; throws Recusa.
    static void Validar(const Guia &guia);
    // Saves a new guide (`anterior` empty) or replaces the guide `anterior`
    // (renamed when the names differ: its projects follow). Refuses the
    // program's guides and a guide a finalized project uses ("copie-o").
    void Gravar(const Guia &guia, const QString &anterior = {});
    // A changeable copy of a guide under a new name.
    Guia Copiar(const QString &origem, const QString &novoNome);
    // Refuses the program's guides and a guide a project uses.
    void Excluir(const QString &nome);
    // The refusal of a change of the guide, or empty when it may change.
    QString RecusaAlteracao(const QString &nome);

    // The project's guide (empty: none).
    QString GuiaDoProjeto(const QString &aplicativo, const QString &projeto);
    // The guide of the application's development project, which a new
    // enhancement project starts with (empty: none).
    QString GuiaDoDesenvolvimento(const QString &aplicativo);
    // Sets the project's guide (empty: none). Refuses a finalized or
    // suspended project, an unknown guide and a guide that lacks one of the
    // project's items not measurable. Impact factors outside the new guide's
    // list go back to its default.
    void DefinirGuiaProjeto(const QString &aplicativo, const QString &projeto, const QString &nome);

private:
    void inserir(const Guia &guia);
    void apagar(const QString &nome);
    Banco &m_banco;
};

// The items not measurable recorded in a project, each an item of the
// project's guide with a quantity and a description.
struct ItemProjeto {
    int linha = 0;
    int item = 0;          // NU_ITEM of the guide
    QString itemDescricao; // the guide's description of the item
    int quantidade = 0;
    QString descricao;
    double pontosUnidade = 0;
    double pontos = 0; // quantity × points per unit, cut to two decimals
};

class ItensNaoMensuraveis
{
public:
    static constexpr int QuantidadeMaxima = 1000000;
    explicit ItensNaoMensuraveis(Banco &banco) : m_banco(banco) {}

    QList<ItemProjeto> Listar(const QString &aplicativo, const QString &projeto);
    // `item`: the guide's item by number or by description (case and accents
    // ignored). Refuses a project without a guide, an item the guide lacks,
    // a quantity below 1, a finalized or suspended project. Returns the line.
    int Incluir(const QString &aplicativo, const QString &projeto, const QString &item, int quantidade,
                const QString &descricao);
    void Alterar(const QString &aplicativo, const QString &projeto, int linha, const QString &item,
                 int quantidade, const QString &descricao);
    void Excluir(const QString &aplicativo, const QString &projeto, int linha);

private:
    int itemDoGuia(const QString &aplicativo, const QString &projeto, const QString &item, int quantidade,
                   const QString &descricao);
    Banco &m_banco;
};

// Text folded for comparisons that ignore case and accents.
QString ChaveSemAcento(const QString &texto);
