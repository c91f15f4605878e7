#include "InstalacaoTeste.h"
#include "counting/TfContagemBase.h"
#include "reports/TfQRPreview.h"
#include "shell/TfMain.h"
#include "widgets/Dialogo.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

// The main window's count and report commands open the catalogue's windows.
class TestJanelasRelatorios : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void comandos_data();
    void comandos();
    void contagemGuardaOProjetoDaSessao();

private:
    QStringList classesAbertas() const
    {
        QStringList r;
        for (QMdiSubWindow *s : m_main->areaJanelas()->subWindowList())
            r << QString::fromLatin1(s->widget()->metaObject()->className());
        return r;
    }
    std::unique_ptr<InstalacaoTeste> m_inst;
    std::unique_ptr<Dialogo::Respostas> m_respostas;
    std::unique_ptr<TfMain> m_main;
};

void TestJanelasRelatorios::init()
{
    m_inst = std::make_unique<InstalacaoTeste>();
    if (!m_inst->preparar()) {
        if (m_inst->motorIndisponivel())
            QSKIP(qPrintable(m_inst->erro()));
        QFAIL(qPrintable(m_inst->erro()));
    }
    m_inst->gravarChave("CurrentVersion", "AppVersion", QStringLiteral(ZELMORA_VERSION));
    m_respostas = std::make_unique<Dialogo::Respostas>();
}

void TestJanelasRelatorios::cleanup()
{
    delete TfQRPreview::instancia();
    m_main.reset();
    m_respostas.reset();
    m_inst.reset();
}

void TestJanelasRelatorios::comandos_data()
{
    QTest::addColumn<QString>("categoria");
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("titulo"); // of the report in the preview
    QTest::newRow("detalhada D") << "DESENVOLVIMENTO"
                                 << "mnuContagemDetalhada"
                                 << "TfContagemDetalhadaD"
                                 << "";
    QTest::newRow("detalhada M") << "MELHORIA"
                                 << "mnuContagemDetalhada"
                                 << "TfContagemDetalhadaM"
                                 << "";
    QTest::newRow("estimada") << "DESENVOLVIMENTO"
                              << "mnuContagemEstimada"
                              << "TfContagemEstimada"
                              << "";
    QTest::newRow("indicativa") << "DESENVOLVIMENTO"
                                << "mnuContagemIndicativa"
                                << "TfContagemIndicativa"
                                << "";
    QTest::newRow("funções dados M") << "MELHORIA"
                                     << "mnuRelFuncoesTipoDados"
                                     << "TfQRPreview"
                                     << "Análise de Pontos de Função - Lista de Funções Tipo Dados";
    QTest::newRow("funções transação D") << "DESENVOLVIMENTO"
                                         << "mnuRelFuncoesTipoTransacao"
                                         << "TfQRPreview"
                                         << "Análise de Pontos de Função - Lista de Funções Tipo Transação";
    QTest::newRow("processos") << "DESENVOLVIMENTO"
                               << "mnuRelProcessos"
                               << "TfQRPreview"
                               << "Análise de Pontos de Função - Processos";
}

void TestJanelasRelatorios::comandos()
{
    QFETCH(QString, categoria);
    QFETCH(QString, comando);
    QFETCH(QString, classe);
    QFETCH(QString, titulo);
    m_inst->aplicativo("SIS");
    m_inst->projeto("SIS", "P1", categoria);
    m_inst->lembrarProjeto("SIS", "P1", categoria);
    m_main = std::make_unique<TfMain>(m_inst->dm());
    m_main->show();
    m_main->comando(comando)->trigger();
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList());
    QCOMPARE(classesAbertas(), QStringList{classe});
    if (!titulo.isEmpty()) {
        QVERIFY(TfQRPreview::instancia());
        QCOMPARE(TfQRPreview::instancia()->documento()->titulo, titulo);
        QCOMPARE(TfQRPreview::instancia()->documento()->paginas.first().elemento("lblProjeto")->texto, "P1");
        QVERIFY(m_main->updatesEnabled());
        // The same command again rebuilds the report in the same preview.
        m_main->comando(comando)->trigger();
        QCOMPARE(classesAbertas(), QStringList{classe});
    } else {
        // One instance: the command again brings the same window forward.
        m_main->comando(comando)->trigger();
        QCOMPARE(classesAbertas(), QStringList{classe});
    }
}

void TestJanelasRelatorios::contagemGuardaOProjetoDaSessao()
{
    m_inst->aplicativo("SIS");
    m_inst->projeto("SIS", "P1", "DESENVOLVIMENTO");
    m_inst->lembrarProjeto("SIS", "P1", "DESENVOLVIMENTO");
    m_main = std::make_unique<TfMain>(m_inst->dm());
    m_main->show();
    m_main->comando("mnuContagemDetalhada")->trigger();
    auto *janela = qobject_cast<TfContagemBase *>(m_main->areaJanelas()->subWindowList().first()->widget());
    QVERIFY(janela);
    QCOMPARE(janela->sessao().ProjetoCorrente, QStringLiteral("P1"));
}

QTEST_MAIN(TestJanelasRelatorios)
#include "tst_janelas_relatorios.moc"
