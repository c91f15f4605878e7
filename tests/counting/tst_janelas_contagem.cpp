// The counting workbench's rows of the window catalogue: each command opens
// the window of the project's category, bound to the session it was given.
#include "AmbienteRegistros.h"

#include "counting/JanelasContagem.h"
#include "counting/TfEstruturaProcessos.h"
#include "counting/TfFuncaoRegistrar.h"
#include "counting/TfItensInfluenciaRegistrar.h"

#include <QTest>

#include <memory>

// Runs janelaDoComando once per row of its data table, so each pair of command and category is its
// own case.
class TestJanelasContagem : public QObject
{
    Q_OBJECT
private slots:
    void janelaDoComando_data();
    void janelaDoComando();
};

// Four commands times two categories make eight rows. The class name takes the suffix M for
// MELHORIA and D otherwise, so the data row for MELHORIA expects TfFuncaoTipoDadosMRegistrar. The
// items row expects the same class in both categories.
void TestJanelasContagem::janelaDoComando_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("categoria");
    QTest::addColumn<QString>("classe");
    QTest::addColumn<int>("requisito");
    for (const char *c : {"DESENVOLVIMENTO", "MELHORIA"}) {
        const QString sufixo = QString(c) == "MELHORIA" ? "M" : "D";
        QTest::addRow("dados %s", c) << "mnuFuncoesTipoDados" << c
                                     << "TfFuncaoTipoDados" + sufixo + "Registrar"
                                     << int(RequisitoJanela::Projeto);
        // Only the transaction command requires RequisitoJanela::ProjetoTransacao; the other three
        // commands require Projeto.
        QTest::addRow("transação %s", c)
            << "mnuFuncoesTipoTransacao" << c << "TfFuncaoTipoTransacao" + sufixo + "Registrar"
            << int(RequisitoJanela::ProjetoTransacao);
        QTest::addRow("estrutura %s", c) << "mnuEstruturarProcessos" << c << "TfEstruturaProcessos" + sufixo
                                         << int(RequisitoJanela::Projeto);
        QTest::addRow("itens %s", c) << "mnuItensInfluencia" << c << "TfItensInfluenciaRegistrar"
                                     << int(RequisitoJanela::Projeto);
    }
}

void TestJanelasContagem::janelaDoComando()
{
    QFETCH(QString, comando);
    QFETCH(QString, categoria);
    QFETCH(QString, classe);
    QFETCH(int, requisito);
    AmbienteRegistros ambiente;
    QString erro;
    // The windows are built on ambiente.dm(), so the environment must be prepared on SQLite first;
    // if that fails, the test stops with its message.
    QVERIFY2(ambiente.preparar("sqlite", {}, &erro), qPrintable(erro));
    const CatalogoJanelas catalogo = JanelasContagem();
    const DescricaoJanela *d = LocalizarJanela(catalogo, comando, categoria);
    QVERIFY(d);
    QCOMPARE(d->classe, classe);
    QCOMPARE(int(d->requisito), requisito);
    QVERIFY(!d->modal);
    Contexto sessao;
    sessao.AplicativoCorrente = "SIS";
    sessao.ProjetoCorrente = "P7";
    sessao.CategoriaCorrente = categoria;
    std::unique_ptr<TfFormPadrao> janela(d->criar(ambiente.dm(), sessao));
    QVERIFY(janela);
    // Compares the class actually created, so a factory that builds some other class fails even
    // when the catalogue row names the right one.
    QCOMPARE(QString(janela->metaObject()->className()), classe);
    QString projeto;
    // The three window kinds each expose sessao() on their own. A window of none of these kinds
    // leaves projeto empty and fails the comparison with P7.
    if (auto *f = qobject_cast<TfFuncaoRegistrar *>(janela.get()))
        projeto = f->sessao().ProjetoCorrente;
    else if (auto *e = qobject_cast<TfEstruturaProcessos *>(janela.get()))
        projeto = e->sessao().ProjetoCorrente;
    else if (auto *i = qobject_cast<TfItensInfluenciaRegistrar *>(janela.get()))
        projeto = i->sessao().ProjetoCorrente;
    QCOMPARE(projeto, QString("P7"));
}

QTEST_MAIN(TestJanelasContagem)
#include "tst_janelas_contagem.moc"
