// Timings of the function report on a generated SQLite database (run by hand):
//   1. laid out and written as PDF a page at a time (the command line's way),
//      with its peak resident memory;
//   2. the whole document built first (statement, order, layout into pages),
//      then written as PDF, with its peak;
//   3. from the command to the preview's first page on screen (build, open
//      the preview, paint its page).
// Usage: bench_relatorios [folder] [functions=20000]   (folder "" or none: a
// temporary folder).
// Writes the PDF and a picture of the preview into the folder.

#include "core/Contexto.h"
#include "core/PontosProjeto.h"
#include "data/TfDMZor.h"
#include "platform/IniArquivo.h"
#include "reports/ExibirRelatorio.h"
#include "reports/RelatoriosProjeto.h"
#include "reports/RenderizadorRelatorio.h"
#include "reports/TfQRPreview.h"
#include "settings/Configuracao.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

namespace
{

double mediana(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

// Processor time of this process (the machine is shared: wall time varies
// with the others' load) and wall time.
QMap<QString, QList<double>> g_relogio;
double medir(const QString &nome, const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    const std::clock_t c = std::clock();
    f();
    g_relogio[nome] << t.nsecsElapsed() / 1e6;
    return (std::clock() - c) * 1000.0 / CLOCKS_PER_SEC;
}

const char *const Palavras[] = {"Cadastro", "de",        "Clientes", "Pessoa",    "Jurídica",
                                "Física",   "Área",      "Contrato", "Histórico", "Endereço",
                                "Cobrança", "Parâmetro", "Usuário",  "Zona"};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTemporaryDir temporaria;
    const QString pasta =
        argc > 1 && argv[1][0] ? QString::fromLocal8Bit(argv[1]) : temporaria.path();
    QDir().mkpath(pasta + "/dados");
    const QString ini = pasta + "/Zelmora.ini";
    QFile::remove(pasta + "/dados/Zelmora.sqlite");
    IniArquivo arquivo(ini);
    arquivo.escrever("CurrentVersion", "ServerName", pasta + "/dados");
    arquivo.gravar();
    Configuracao cfg(ini);
    Contexto ctx;
    TfDMZor dm(cfg, ctx);
    if (!dm.db_ZorBeforeConnect()) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.erro()));
        return 1;
    }
    Banco &b = dm.banco();
    const int n = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20000;
    b.executar(
        "insert into APLICATI (CO_APLICATIVO, NO_APLICATIVO, NO_USUARIO) values ('SIS', 'Sistema', 'Ana')");
    b.executar("insert into PROJETO (CO_APLICATIVO, CO_PROJETO, TITULO, CATEGORIA, SITUACAO) values "
               "('SIS', 'P1', 'Projeto', 'DESENVOLVIMENTO', 'A')");
    PontosProjeto(b).CriarPontosD("SIS", "P1");
    b.transacao([&] {
        QSqlQuery q(b.db());
        q.prepare("insert into FUN_TD_D (ID_FTD, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, REG_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) values (?, 'SIS', 'P1', ?, ?, ?, ?, 'Média', ?)");
        for (int i = 0; i < n; ++i) {
            QStringList d;
            for (int k = 0; k < 3 + i % 6; ++k)
                d << QString::fromUtf8(Palavras[(i * 7 + k * 3) % 14]);
            d << QString::number(i);
            const QVariantList v{i + 1,     i % 3 ? "ALI" : "AIE", d.join(' ').left(50),
                                 1 + i % 5, 10 + i % 40,           double(5 + i % 11)};
            for (int k = 0; k < v.size(); ++k)
                q.bindValue(k, v[k]);
            q.exec();
        }
    });
    const ProjetoRelatorio projeto{"SIS", "P1", "DESENVOLVIMENTO"};

    // Each way measured with its own peak: the peak is reset before it.
    const auto picoZerado = [] {
        QFile limpar(QStringLiteral("/proc/self/clear_refs"));
        if (limpar.open(QIODevice::WriteOnly))
            limpar.write("5");
    };
    const auto pico = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray &linha : status.readAll().split('\n'))
                if (linha.startsWith("VmHWM"))
                    return QString::fromLatin1(linha.mid(6).simplified());
        return QString();
    };

    // What the command line does: the report laid out and
    // written a page at a time.
    QList<double> fluxo;
    int paginasFluxo = 0;
    picoZerado();
    for (int r = 0; r < 3; ++r)
        fluxo << medir("fluxo", [&] {
            QString erro;
            const DefinicaoRelatorio d = RelatoriosProjeto::definicao(b, "funcoes-dados", projeto);
            RenderizadorRelatorio::gravarPdf(d, pasta + "/funcoes-dados.pdf", &erro, &paginasFluxo);
        });
    const QString picoFluxo = pico();

    // The whole document laid out first, then written (what the preview holds).
    QList<double> construir, pdf, previa;
    DocumentoRelatorio doc;
    picoZerado();
    for (int r = 0; r < 3; ++r) {
        construir << medir("montar", [&] { doc = RelatoriosProjeto::gerar(b, "funcoes-dados", projeto); });
        pdf << medir("pdf", [&] {
            QString erro;
            RenderizadorRelatorio::gravarPdf(doc, pasta + "/funcoes-dados-documento.pdf", &erro);
        });
    }
    const QString picoDocumento = pico();
    doc = {};
    picoZerado();
    for (int r = 0; r < 3; ++r) {
        delete TfQRPreview::instancia();
        previa << medir("previa", [&] {
            ExibirRelatorio::visualizar(
                nullptr, nullptr, [&] { return RelatoriosProjeto::gerar(b, "funcoes-dados", projeto); });
            // The first page painted.
            TfQRPreview::instancia()->areaRolagem()->widget()->grab();
        });
    }
    const QString picoPrevia = pico();
    TfQRPreview::instancia()->resize(1000, 800);
    TfQRPreview::instancia()->grab().save(pasta + "/previa.png");
    std::printf("Relatório de funções tipo dados, %d funções, %d páginas (tempo de processador, mediana de 3)\n", n,
                paginasFluxo);
    std::printf("  página a página (linha de comando):\n");
    std::printf("    montar e gravar o PDF:             %8.1f ms   (meta <= 5000 ms a 100.000 funções)\n",
                mediana(fluxo));
    std::printf("    memória residente máxima:          %s   (meta <= 200 MB)\n", qPrintable(picoFluxo));
    std::printf("  documento inteiro (o que a prévia guarda), depois o PDF:\n");
    std::printf("    montar (consulta, ordem, paginação):%8.1f ms\n", mediana(construir));
    std::printf("    gravar o PDF:                      %8.1f ms\n", mediana(pdf));
    std::printf("    memória residente máxima:          %s\n", qPrintable(picoDocumento));
    std::printf("  comando -> primeira página na prévia:%8.1f ms, memória residente máxima %s\n", mediana(previa),
                qPrintable(picoPrevia));
    std::printf("  tempo de relógio (máquina compartilhada): página a página %.1f ms, montar %.1f ms, PDF %.1f ms, "
                "prévia %.1f ms\n",
                mediana(g_relogio["fluxo"]), mediana(g_relogio["montar"]), mediana(g_relogio["pdf"]),
                mediana(g_relogio["previa"]));
    std::printf("  PDF: %lld bytes em %s\n",
                static_cast<long long>(QFileInfo(pasta + "/funcoes-dados.pdf").size()), qPrintable(pasta));
    return 0;
}
