#pragma once

#include "core/ItensInfluencia.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class Banco;

// What the characteristics screen shows of one characteristic: the page and
// menu captions, the control's name, the heading text, the statements and,
// for tick lists, the weight of each statement.
struct TextoCaracteristica {
    QString pagina;
    QString menu;
    QString controle;
    QStringList cabecalho; // heading line, then one or two description lines
    QStringList afirmacoes;
    std::vector<int> pesos; // empty for a single-choice characteristic
    bool marcas() const { return !pesos.empty(); }
};
const std::array<TextoCaracteristica, 14> &TextosCaracteristicas();
// The three additional statements of characteristic 7, each in its lines.
const std::array<QStringList, 3> &TextosItensAdicionais();

// The ratings as the screen holds them: the chosen statement of the ten
// single-choice characteristics and the ticks of the four tick lists, with
// the additional statement of characteristic 7 (0: none, 1 to 3).
class AvaliacaoCaracteristicas
{
public:
    static constexpr int Interface = 6, Processamento = 8, Operacional = 11, Mudancas = 13;

    AvaliacaoCaracteristicas();

    // From a stored row: the single choices from their degrees, the ticks
    // from the patterns ("0" or a missing position leaves a statement
    // unticked, any other character ticks it), the additional statement
    // from the 17th character of the interface pattern.
    static AvaliacaoCaracteristicas deItens(const ItensInfluencia &itens);
    // The row to store. The additional step of characteristic 7 runs first:
    // with six or more items and no additional statement, the first is chosen.
    ItensInfluencia paraItens();

    int escolha(int caracteristica) const { return m_escolhas[caracteristica]; }
    void escolher(int caracteristica, int posicao) { m_escolhas[caracteristica] = posicao; }
    bool marcado(int caracteristica, int posicao) const;
    // Ticks or unticks a statement of a tick list. In characteristic 12
    // the first statement excludes the others: ticking it unticks them,
    // ticking another unticks it. Interface items at five or fewer clear
    // the additional statement.
    void marcar(int caracteristica, int posicao, bool marcado);
    // Sets a characteristic to a degree (0 to 5, others ignored): a
    // single choice takes that statement; a tick list that does not give
    // that degree yet gets the fewest, earliest ticks that give it (for
    // Interface com o Usuário up to six items and the additional statement
    // of degrees 3 to 5; for Facilidade Operacional degree 0 ticks "Nenhuma
    // condição especial..."). Ticks that already give the degree stay.
    void definirGrau(int caracteristica, int grau);
    int adicional() const { return m_adicional; }
    void escolherAdicional(int adicional) { m_adicional = adicional; }

    // Items counted in characteristic 7 (positions 1 to 14 one each, 15 four, 16 six).
    int itensInterface() const;
    // The additional group of characteristic 7 is offered from six items on.
    bool adicionaisVisiveis() const { return itensInterface() >= 6; }

    // Degree of a characteristic, 0 to 5. Characteristic 7 with six or
    // more items and no additional statement chosen yet gives 3, as saving does.
    int grau(int caracteristica) const;
    int total() const;
    // The four patterns as they are stored.
    std::array<QString, 4> padroes() const;

private:
    std::vector<bool> &lista(int caracteristica);
    const std::vector<bool> *listaConst(int caracteristica) const;

    std::array<int, 14> m_escolhas{};
    std::vector<bool> m_interface = std::vector<bool>(16);
    std::vector<bool> m_processamento = std::vector<bool>(5);
    std::vector<bool> m_operacional = std::vector<bool>(6);
    std::vector<bool> m_mudancas = std::vector<bool>(5);
    int m_adicional = 0;
};

// The project's stored row; `existe` tells whether there was one (without
// it the defaults come back).
ItensInfluencia LerItensInfluencia(Banco &banco, const QString &aplicativo, const QString &projeto,
                                   bool *existe = nullptr);
