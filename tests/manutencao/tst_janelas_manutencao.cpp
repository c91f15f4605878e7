// The maintenance windows: what the user sees after a backup that worked,
// failed or was stopped; profiles through the window; the reindexing log;
// the tools window; F1 opening the active window's page of the manual.
#include "InstalacaoTeste.h"
#include "data/TfDMZor.h"
#include "settings/Configuracao.h"
#include "tools/ListaFerramentas.h"
#include "tools/TfAddTools.h"
#include "tools/TfAjuda.h"
#include "tools/TfIndexar.h"
#include "tools/TfTXBackup.h"
#include "widgets/Dialogo.h"

#include <QApplication>
#include <QLabel>
#include <QPrinter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

namespace {

// Pictures of the windows for a person to look at, when ZOR_CAPTURAS names a folder.
void capturar(QWidget &janela, const QString &nome)
{
    // When the variable is unset or empty, nothing is written, so normal runs leave no files
    // behind; otherwise the folder and any missing parents are created first, and the grab is
    // saved as nome plus ".png", so "backup" becomes backup.png there.
    const QString pasta = qEnvironmentVariable("ZOR_CAPTURAS");
    if (pasta.isEmpty())
        return;
    QDir().mkpath(pasta);
    janela.grab().save(QDir(pasta).filePath(nome + QStringLiteral(".png")));
}

// Clicks the centre of the row's rectangle in viewport coordinates, so selection goes through the
// list's real mouse handling rather than setCurrentRow; the row must exist.
void clicar(QListWidget *lista, int linha)
{
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualItemRect(lista->item(linha)).center());
}

// The data manager's ServerName is used as a folder path by the tests below.
QString dados(InstalacaoTeste &inst) { return inst.dm().ServerName(); }

} // namespace

// Each private slot is one QtTest case and builds its own InstalacaoTeste, so no test depends on
// files or rows left by another.
class TesteJanelasManutencao : public QObject
{
    Q_OBJECT

private slots:
    void backupMensagens()
    {
        // preparar must succeed before anything else touches inst.dm(); on failure its error text
        // becomes the failure message.
        InstalacaoTeste inst;
        QVERIFY2(inst.preparar(), qPrintable(inst.erro()));
        inst.aplicativo(QStringLiteral("A1"));
        // 6 << 20 is 6,291,456 bytes of 'z', written into the data folder so the backup has a
        // sizeable file among its items.
        QFile grande(QDir(dados(inst)).filePath(QStringLiteral("anexos.bin")));
        QVERIFY(grande.open(QIODevice::WriteOnly));
        grande.write(QByteArray(6 << 20, 'z'));
        grande.close();

        TfTXBackup janela(inst.dm());
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QVERIFY(janela.findChild<QListWidget *>(QStringLiteral("listArquivosBackup"))->count() >= 2);
        QVERIFY(janela.findChild<QPushButton *>(QStringLiteral("btnIniciarBackup"))->isEnabled());
        capturar(janela, QStringLiteral("backup"));

        auto *titulo = janela.findChild<QLineEdit *>(QStringLiteral("edtTituloBackup"));
        auto *destino = janela.findChild<QLineEdit *>(QStringLiteral("edtPastaDestino"));
        auto *iniciar = janela.findChild<QPushButton *>(QStringLiteral("btnIniciarBackup"));
        auto *cancelar = janela.findChild<QPushButton *>(QStringLiteral("btnCancelarBackup"));
        QTemporaryDir saida;

        // The default destination does not exist yet: made for its owner, never a failure.
        QVERIFY(destino->text().endsWith(QLatin1String("/Backup/")));
        QVERIFY(!QFileInfo::exists(destino->text()));
        {
            // Each block gets its own Respostas, so mensagensMostradas holds only what that one
            // click produced.
            Dialogo::Respostas r;
            iniciar->click();
            // value(0) yields an empty string when no message was shown, so the check fails
            // instead of indexing an empty list; every message joined by '|' is printed on
            // failure.
            QVERIFY2(r.mensagensMostradas().value(0).startsWith(QStringLiteral("Backup concluído!")),
                     qPrintable(r.mensagensMostradas().join('|')));
        }
        // The destination ends in "/", so plain concatenation with the title gives the archive's
        // full path.
        QVERIFY(QFile::exists(destino->text() + titulo->text()));
        // Masking with group-read, other-read and other-execute must leave no bits, meaning the
        // created folder is closed to everyone but its owner.
        QCOMPARE(QFile::permissions(destino->text()) & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
                 QFile::Permissions());

        // Failed: the destination is a plain file.
        QFile(saida.filePath(QStringLiteral("comum"))).open(QIODevice::WriteOnly);
        destino->setText(saida.filePath(QStringLiteral("comum")));
        {
            Dialogo::Respostas r;
            iniciar->click();
            // Exactly one message: the failure report, with nothing before it.
            QCOMPARE(r.mensagensMostradas().size(), qsizetype(1));
            QVERIFY(r.mensagensMostradas().first().startsWith(QStringLiteral("Backup não concluído!")));
        }

        // Stopped from "Cancelar" while it runs; Esc first asks and is answered No.
        destino->setText(saida.path());
        titulo->setText(QStringLiteral("Parado.txk"));
        {
            Dialogo::Respostas r;
            // Answers are used in order: the No goes to the question raised by Esc, the Yes to the
            // one raised by Cancelar; swapping them would close the window or let the backup
            // finish.
            r.responderNao();
            r.responderSim();
            bool pedido = false;
            // The lambda runs during iniciar->click(), on the first progress report above zero;
            // pedido keeps it from acting twice. Start must be disabled while the backup runs, Esc
            // asks and is refused so the window stays open, then Cancelar asks and is accepted.
            auto ligacao = connect(&janela.operacao().motor(), &TtxBackup::OnFileProgress, this,
                                   [&](const QString &, quint16 percentual, TtxBackup::TZOperation, bool &) {
                                       if (pedido || percentual == 0)
                                           return;
                                       pedido = true;
                                       QVERIFY(!iniciar->isEnabled());
                                       QTest::keyClick(&janela, Qt::Key_Escape);
                                       QVERIFY(janela.isVisible());
                                       cancelar->click();
                                   });
            iniciar->click();
            // Dropped here so the later backups in this same window run without the lambda
            // interfering.
            disconnect(ligacao);
            QVERIFY(pedido);
            // Two identical questions: one from Esc, one from Cancelar.
            QCOMPARE(r.perguntas(), (QStringList{QStringLiteral("Cancelar a operação?"),
                                                 QStringLiteral("Cancelar a operação?")}));
            const QStringList m = r.mensagensMostradas();
            QVERIFY2(m.last().startsWith(QStringLiteral("Backup interrompido!")), qPrintable(m.join('|')));
            // "Backup não concluído!" also contains "concluído!", which is why a message
            // containing "não concluído" is let through; any other success text fails.
            for (const QString &t : m)
                QVERIFY(!t.contains(QStringLiteral("concluído!")) || t.contains(QStringLiteral("não concluído")));
            // The stopped run must leave no archive under its title.
            QVERIFY(!QFile::exists(saida.filePath(QStringLiteral("Parado.txk"))));
        }

        titulo->setText(QStringLiteral("Zelmora.txk"));
        {
            Dialogo::Respostas r;
            iniciar->click();
            // The success text after a finished run carries a "Total: " line after a blank line.
            QVERIFY2(r.mensagensMostradas().value(0).startsWith(QStringLiteral("Backup concluído!\n\nTotal: ")),
                     qPrintable(r.mensagensMostradas().join('|')));
        }
        QVERIFY(QFile::exists(saida.filePath(QStringLiteral("Zelmora.txk"))));
        // A successful backup fills the last-backup label.
        QVERIFY(!janela.findChild<QLabel *>(QStringLiteral("lblUltimoBackup"))->text().isEmpty());
        capturar(janela, QStringLiteral("backup-concluido"));

        // The restore page lists the archive and shows its contents.
        janela.findChild<QLineEdit *>(QStringLiteral("edtPastaBackup"))->setText(saida.path());
        auto *lista = janela.findChild<QListWidget *>(QStringLiteral("listArqRecuperacao"));
        // The folder also holds the plain file "comum" and no Parado.txk, so a count of one means
        // only the finished archive is listed.
        QCOMPARE(lista->count(), 1);
        lista->setCurrentRow(0);
        // Selecting the row fills the contents field from the archive.
        QVERIFY(janela.findChild<QLineEdit *>(QStringLiteral("edtConteudo"))->text().contains(QLatin1String("arquivos ->")));
        // The database is listed under its own name, not a temporary one.
        const QString vivo = QDir::cleanPath(inst.dm().parametros().banco);
        QVERIFY2(janela.findChild<QPlainTextEdit *>(QStringLiteral("memoArquivos"))->toPlainText().contains(vivo + QStringLiteral(", ")),
                 qPrintable(janela.findChild<QPlainTextEdit *>(QStringLiteral("memoArquivos"))->toPlainText()));
        janela.findChild<QTabWidget *>()->setCurrentIndex(1);
        capturar(janela, QStringLiteral("backup-recuperar"));

        // Restore over the live database: asked first, then done and checked.
        inst.dm().banco().executar(QStringLiteral("delete from APLICATI"));
        {
            Dialogo::Respostas r;
            // Answers follow the order of the questions: first the list of original places, then
            // the database in use.
            r.responderSim(); // the list of original places
            r.responderSim(); // the database in use
            janela.findChild<QPushButton *>(QStringLiteral("btnRecuperarBackup"))->click();
            QVERIFY2(r.mensagensMostradas().last().startsWith(QStringLiteral("Restauração concluída!")),
                     qPrintable(r.mensagensMostradas().join('|')));
        }
        // One row is back in APLICATI, where the delete had left none.
        QCOMPARE(inst.dm().banco().valor(QStringLiteral("select count(*) from APLICATI")).toInt(), 1);
        janela.close();
    }

    void perfilPelaJanela()
    {
        InstalacaoTeste inst;
        QVERIFY2(inst.preparar(), qPrintable(inst.erro()));
        TfTXBackup janela(inst.dm());
        auto *lista = janela.findChild<QListWidget *>(QStringLiteral("listArquivosBackup"));
        auto *perfil = janela.findChild<QLineEdit *>(QStringLiteral("edtNomePerfil"));
        lista->clear();
        // With an empty list both Start and Save Profile must be disabled.
        janela.AtualizarBotoes();
        QVERIFY(!janela.findChild<QPushButton *>(QStringLiteral("btnIniciarBackup"))->isEnabled());
        QVERIFY(!janela.findChild<QPushButton *>(QStringLiteral("btnSalvarPerfil"))->isEnabled());
        for (int i = 0; i < 12; ++i)
            lista->addItem(QStringLiteral("/dados/Item%1.db").arg(11 - i));
        perfil->clear();
        // A filled list with an empty profile name enables Start but still not Save Profile, which
        // needs a name.
        janela.AtualizarBotoes();
        QVERIFY(janela.findChild<QPushButton *>(QStringLiteral("btnIniciarBackup"))->isEnabled());
        QVERIFY(!janela.findChild<QPushButton *>(QStringLiteral("btnSalvarPerfil"))->isEnabled());
        janela.findChild<QComboBox *>(QStringLiteral("boxNivelCompressao"))->setCurrentIndex(3);
        perfil->setText(QStringLiteral("Semanal"));
        const QString arquivo = QDir(inst.pasta()).filePath(QStringLiteral("Perfis/Semanal"));
        {
            Dialogo::Respostas r;
            // The path is given without extension; the saved file gets ".txs" appended, as the
            // message and the exists check show.
            r.responderArquivo(arquivo);
            janela.findChild<QPushButton *>(QStringLiteral("btnSalvarPerfil"))->click();
            QCOMPARE(r.mensagensMostradas(), QStringList{QStringLiteral("Semanal.txs criado com sucesso...")});
        }
        QVERIFY(QFile::exists(arquivo + QStringLiteral(".txs")));
        QStringList antes;
        for (int i = 0; i < lista->count(); ++i)
            antes << lista->item(i)->text();
        // The list is cleared, then reloading the profile must bring back the same entries in the
        // same order, along with compression index 3.
        lista->clear();
        {
            Dialogo::Respostas r;
            r.responderArquivo(arquivo + QStringLiteral(".txs"));
            janela.findChild<QPushButton *>(QStringLiteral("btnRecuperarPerfil"))->click();
        }
        QStringList depois;
        for (int i = 0; i < lista->count(); ++i)
            depois << lista->item(i)->text();
        QCOMPARE(depois, antes);
        QCOMPARE(janela.findChild<QComboBox *>(QStringLiteral("boxNivelCompressao"))->currentIndex(), 3);
    }

    void indexar()
    {
        InstalacaoTeste inst;
        QVERIFY2(inst.preparar(), qPrintable(inst.erro()));
        TfIndexar janela(inst.dm());
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QVERIFY(janela.ListBox->count() > 10);
        // Nothing is selected yet, so Execute starts disabled.
        QVERIFY(!janela.btnExecute->isEnabled());
        // Marking selects every table and flips the tooltip to the unmark action.
        janela.btnMark->click();
        QCOMPARE(janela.btnMark->toolTip(), QStringLiteral("Desmarcar todas"));
        janela.btnExecute->click();
        const QStringList linhas = janela.Memo->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(linhas.first(), QStringLiteral("Indexação iniciada..."));
        QCOMPARE(linhas.value(1), QString());
        QCOMPARE(linhas.value(2), QStringLiteral("Tabela Ambiente.db indexada com sucesso..."));
        QCOMPARE(linhas.last(), QStringLiteral("Indexação concluída..."));
        // The log has a header, a blank line, one line per table, a blank line and a footer, hence
        // the count of tables plus 4.
        QCOMPARE(linhas.size(), qsizetype(janela.ListBox->count() + 4));
        // After the run the selection is cleared and the tooltip returns to "Marcar todas".
        QVERIFY(janela.ListBox->selectedItems().isEmpty());
        QCOMPARE(janela.btnMark->toolTip(), QStringLiteral("Marcar todas"));
        capturar(janela, QStringLiteral("indexar"));

        janela.ListBox->item(0)->setSelected(true);
        // Row 0 is selected in code, then row 1 is clicked; the log lists both tables, so the
        // click adds row 1 to the selection instead of replacing it.
        QTest::mouseClick(janela.ListBox->viewport(), Qt::LeftButton, {},
                          janela.ListBox->visualItemRect(janela.ListBox->item(1)).center());
        QVERIFY(janela.btnRestore->isEnabled());
        janela.btnRestore->click();
        QCOMPARE(janela.Memo->toPlainText(),
                 QStringLiteral("Restauração iniciada...\n\nTabela Ambiente.db restaurada com sucesso...\n"
                                "Tabela Aplicati.db restaurada com sucesso...\n\nRestauração concluída..."));
    }

    void ferramentas()
    {
        InstalacaoTeste inst;
        QVERIFY2(inst.preparar(), qPrintable(inst.erro()));
        QTemporaryDir pasta;
        const QString registro = pasta.filePath(QStringLiteral("registro.ini"));
        {
            // The block ends l's life before the window reads the same file, so the window starts
            // with this one tool.
            ListaFerramentas l(registro);
            l.Adicionar(QStringLiteral("Planilha"), QStringLiteral("/usr/bin/planilha"));
        }
        TfAddTools janela(inst.dm(), nullptr, registro);
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QCOMPARE(janela.listPrograms->count(), 1);
        janela.btnNew->click();
        QVERIFY(!janela.edtProgram->isReadOnly());
        janela.edtProgram->setText(QStringLiteral("/opt/ferramentas/Calc.sh"));
        // The title is derived from the program's file name without its extension:
        // "/opt/ferramentas/Calc.sh" gives "Calc".
        QCOMPARE(janela.edtTitle->text(), QStringLiteral("Calc"));
        QVERIFY(janela.btnAdd->isEnabled());
        janela.btnAdd->click();
        QCOMPARE(janela.listPrograms->count(), 2);
        capturar(janela, QStringLiteral("ferramentas"));

        // Same title in other case: refused with a message.
        janela.btnNew->click();
        // "/outro/CALC" gives the title "CALC", which differs from "Calc" only in case and must be
        // refused.
        janela.edtProgram->setText(QStringLiteral("/outro/CALC"));
        {
            Dialogo::Respostas r;
            janela.btnAdd->click();
            QCOMPARE(r.mensagensMostradas(), QStringList{QStringLiteral("Já existe uma ferramenta com este título.")});
        }
        janela.btnCancel->click();

        // Editing keeps the title.
        clicar(janela.listPrograms, 1);
        QVERIFY(janela.btnEdit->isEnabled());
        janela.btnEdit->click();
        janela.edtProgram->setText(QStringLiteral("/usr/local/bin/soma"));
        // Changing the path while editing leaves the title as it was, even though the new name
        // would give "soma".
        QCOMPARE(janela.edtTitle->text(), QStringLiteral("Calc"));
        janela.btnAdd->click();
        // The lookup uses "calc" in lower case and still finds the entry.
        QCOMPARE(ListaFerramentas(registro).CaminhoFerramenta(QStringLiteral("calc")), QStringLiteral("/usr/local/bin/soma"));

        // Moved up and closed: slots follow the list.
        clicar(janela.listPrograms, 1);
        // Moving Calc up puts it first; closing the window writes the order, which Titulos then
        // reports.
        janela.btnUp->click();
        janela.close();
        QCOMPARE(ListaFerramentas(registro).Titulos(), (QStringList{QStringLiteral("Calc"), QStringLiteral("Planilha")}));
    }

    void f1AbreOTopico()
    {
        InstalacaoTeste inst;
        QVERIFY2(inst.preparar(), qPrintable(inst.erro()));
        instalarAjudaF1(inst.dm());
        TfIndexar janela(inst.dm());
        janela.show();
        janela.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        // F1 is sent to the list, a child of the window, and opens that window's topic page; for
        // TfIndexar that is 220.html.
        QTest::keyClick(janela.ListBox, Qt::Key_F1);
        auto *ajuda = janela.findChild<TfAjuda *>();
        QVERIFY(ajuda);
        QCOMPARE(ajuda->paginaAtual(), QStringLiteral("220.html"));
        QVERIFY(ajuda->navegador()->toPlainText().contains(QStringLiteral("Indexar Tabelas")));
        capturar(*ajuda, QStringLiteral("ajuda-220"));
        // The contents button switches to the index page.
        ajuda->findChild<QPushButton *>(QStringLiteral("btnConteudo"))->click();
        QCOMPARE(ajuda->paginaAtual(), QStringLiteral("indice.html"));
        capturar(*ajuda, QStringLiteral("ajuda-conteudo"));
        ajuda->mostrarTopico(150);
        QVERIFY(ajuda->navegador()->toPlainText().contains(QStringLiteral("37,74")));
        capturar(*ajuda, QStringLiteral("ajuda-150"));

        // Every topic of the windows has its page.
        for (int t : {100, 105, 110, 115, 120, 122, 123, 125, 130, 135, 137, 140, 145, 148, 149, 150, 160, 165, 166,
                      170, 175, 178, 186, 220, 221, 223})
            QVERIFY2(TfAjuda::existeTopico(t), qPrintable(QString::number(t)));
        TfTXBackup backup(inst.dm());
        QCOMPARE(topicoDe(&backup), 221);
        // The backup window and a widget inside it give the same topic, 221.
        QCOMPARE(topicoDe(backup.findChild<QListWidget *>()), 221);
    }

    void licencaEHistorico()
    {
        InstalacaoTeste inst;
        QVERIFY2(inst.preparar(), qPrintable(inst.erro()));
        TfLicenca licenca(inst.dm());
        licenca.show();
        QVERIFY(QTest::qWaitForWindowExposed(&licenca));
        capturar(licenca, QStringLiteral("licenca"));
        TfHistoricoVersao historico(inst.dm());
        historico.show();
        QVERIFY(QTest::qWaitForWindowExposed(&historico));
        QVERIFY(historico.memo()->toPlainText().contains(QStringLiteral("Versão")));
        capturar(historico, QStringLiteral("historico"));
        // Both close with "Sai&r", which ends them.
        for (QWidget *janela : {static_cast<QWidget *>(&licenca), static_cast<QWidget *>(&historico)}) {
            auto *sai = janela->findChild<QPushButton *>(QStringLiteral("btnSai"));
            QVERIFY(sai);
            // The "&" marks R as the button's keyboard mnemonic.
            QCOMPARE(sai->text(), QStringLiteral("Sai&r"));
            QTest::mouseClick(sai, Qt::LeftButton);
            // Clicking "Sai&r" ends the form with result 1.
            QCOMPARE(static_cast<TfFormPadrao *>(janela)->resultado(), 1);
        }
        QTemporaryDir pasta;
        QPrinter impressora;
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(pasta.filePath(QStringLiteral("historico.pdf")));
        // Printing goes to a PDF file; a size above 1000 bytes shows content was written, not just
        // an empty file.
        TfHistoricoVersao::imprimir(impressora);
        QVERIFY(QFileInfo(pasta.filePath(QStringLiteral("historico.pdf"))).size() > 1000);
    }
};

QTEST_MAIN(TesteJanelasManutencao)
#include "tst_janelas_manutencao.moc"
