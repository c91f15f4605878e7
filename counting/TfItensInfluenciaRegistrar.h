#pragma once

#include "core/Contexto.h"
#include "counting/AvaliacaoCaracteristicas.h"
#include "widgets/TfFormPadrao.h"

#include <array>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QRadioButton;
class QTabWidget;
class QVBoxLayout;
class QToolButton;

// The characteristics window of one project: fourteen pages, one per general
// system characteristic, rated by a single choice or by ticks; each page
// shows its degree, the window the total degree and the adjustment factor
// as they change. Salvar stores the row and the project's factor.
//
// The ratings are read when the window is first shown (a project without a
// row shows the defaults) and are not read again while it is open, so
// choices not yet saved are kept when the user goes to another window. The
// window keeps no situation of its own: the save refuses a project another
// station finalized or suspended meanwhile, and the stored ratings come back.
class TfItensInfluenciaRegistrar : public TfFormPadrao
{
    Q_OBJECT
public:
    TfItensInfluenciaRegistrar(TfDMZor &dm, const Contexto &sessao, QWidget *parent = nullptr);

    const Contexto &sessao() const { return m_sessao; }
    bool modificado() const { return m_modificado; }
    const AvaliacaoCaracteristicas &avaliacao() const { return m_avaliacao; }
    // The window menu "Registro", merged into the main window's menu while active.
    QMenu *mnuCadastro() const { return m_menu; }

    // Reads the project's row and shows it; the modified flag is cleared.
    void carregar();
    // True when saved.
    bool btnSaveClick();
    void mnuComunicaodeDadosClick(int tag);

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    // Esc drops the ratings not yet saved (the stored ones come back); with
    // nothing to drop it closes the window.
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void mostrar();
    void escolhaAlterada(int caracteristica, int posicao);
    void marcaAlterada(int caracteristica, QListWidgetItem *item);
    void adicionalEscolhido(int adicional);
    void atualizarGraus();
    // The last page: the fourteen degrees as digits, each typed digit sets
    // its characteristic and goes on to the next box.
    QWidget *criarResumo();
    void criarPagina(int caracteristica);
    void criarMarcas(int caracteristica, QGroupBox *caixa, QVBoxLayout *layout);
    void criarEscolhas(int caracteristica, QGroupBox *caixa, QVBoxLayout *layout);
    QListWidget *criarListaPaginas();
    void criarAtalhos();
    void grauDigitado(int caracteristica, const QString &texto);
    // A digit 0 to 5 typed on a characteristic's page sets its degree.
    void definirGrauDaPagina(int grau);
    void mudarPagina(int passo);
    void focarPagina();
    void marcarModificado();
    // Whether the project, as it is now, takes a save.
    bool podeGravar();

    Contexto m_sessao;
    AvaliacaoCaracteristicas m_avaliacao;
    QTabWidget *PageControl;
    QStringList m_nomesPaginas; // full names of the pages, in their order
    QMenu *m_menu;
    QToolButton *btnSave;
    QToolButton *btnExit;
    std::array<QButtonGroup *, 14> m_escolhas{};
    std::array<QListWidget *, 14> m_listas{};
    std::array<QLabel *, 14> m_graus{};
    std::array<QLineEdit *, 14> m_digitos{};
    QWidget *tabResumo;
    QGroupBox *boxItensAdicionais;
    QButtonGroup *m_adicionais;
    QLabel *lblTotal;
    QLabel *lblFator;
    bool m_modificado = false;
    bool m_carregado = false;
    bool m_mostrando = false;
};
