// libFuzzer target for the archive reader: the field reader and block codec
// on an in-memory device, the list text and the restore names, then the whole
// component (GetContents and a relative Restore) on a file. Any crash, hang,
// memory error or a file written outside the chosen folder is a finding.
#include "tools/CaminhoRestauracao.h"
#include "tools/CodecBloco.h"
#include "tools/LeitorArquivoBackup.h"
#include "tools/ListaEntradaBackup.h"
#include "tools/TextoWindows1252.h"
#include "tools/TtxBackup.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace
{
void percorrer(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    LeitorArquivoBackup leitor(&buffer);
    LeitorArquivoBackup::Cabecalho cabecalho;
    if (!leitor.lerCabecalho(cabecalho))
        return;
    CodecBloco libdeflate(0, CodecBloco::Biblioteca::Libdeflate);
    CodecBloco zlib(0, CodecBloco::Biblioteca::Zlib);
    LeitorArquivoBackup::Entrada entrada;
    while (leitor.lerEntrada(entrada) && entrada.tipo == LeitorArquivoBackup::Entrada::Tipo::Arquivo) {
        const QString nome = TextoWindows1252::decodificar(entrada.nome);
        for (auto modo : {CaminhoRestauracao::Modo::Original, CaminhoRestauracao::Modo::Relativo,
                          CaminhoRestauracao::Modo::Absoluto}) {
            const QString destino = CaminhoRestauracao::destino(nome, modo, QStringLiteral("/r"));
            if (modo != CaminhoRestauracao::Modo::Original && !destino.isEmpty() &&
                (!destino.startsWith(QLatin1String("/r/")) || destino.contains(QLatin1String("/../"))))
                std::abort();
        }
        qint32 data = 0;
        if (!leitor.lerData(data) || !leitor.lerAssinatura())
            return;
        QByteArray texto;
        LeitorArquivoBackup::Bloco bloco;
        while (leitor.lerBloco(bloco) && bloco.comprimento != 0) {
            QByteArray a, b;
            if (!bloco.comprimido()) {
                texto += bloco.dados;
                continue;
            }
            const bool okA = libdeflate.expandir(bloco.dados.constData(), bloco.dados.size(), a);
            const bool okB = zlib.expandir(bloco.dados.constData(), bloco.dados.size(), b);
            // Both libraries read the same streams the same way.
            if (okA && okB && a != b)
                std::abort();
            if (okA)
                texto += a;
        }
        if (LeitorArquivoBackup::ehEntradaLista(entrada.nome)) {
            for (const ListaEntradaBackup::Linha &l : ListaEntradaBackup::interpretar(texto))
                (void)ListaEntradaBackup::descrever(l);
        }
    }
}

void restaurar(const QByteArray &bytes)
{
    static QTemporaryDir pasta;
    const QString arquivos = pasta.filePath(QStringLiteral("arquivos"));
    const QString destino = pasta.filePath(QStringLiteral("destino"));
    QDir().mkpath(arquivos);
    QFile f(arquivos + QStringLiteral("/teste.txk"));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    f.close();

    TtxBackup b;
    b.setArchivePath(arquivos);
    b.setArchiveName(QStringLiteral("teste.txk"));
    b.setThreads(1);
    QObject::connect(&b, &TtxBackup::OnDisplayMessage,
                     [](const QString &, TtxBackup::TZOperation, bool &) {});
    // A continuation asks once for its volume, which is never there.
    QObject::connect(&b, &TtxBackup::OnExpectDisk,
                     [](int, QChar, TtxBackup::TZOperation, bool &acao) { acao = false; });
    QStringList linhas;
    b.GetContents(linhas);
    for (auto local : {TtxBackup::rpRelative, TtxBackup::rpAbsolute}) {
        b.setRestorePath(local);
        b.Restore(destino);
        // Nothing but the two folders may exist in the scratch folder.
        const QStringList nomes =
            QDir(pasta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (nomes != QStringList({QStringLiteral("arquivos"), QStringLiteral("destino")}) &&
            nomes != QStringList({QStringLiteral("arquivos")}))
            std::abort();
        QDir(destino).removeRecursively();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    const QByteArray bytes(reinterpret_cast<const char *>(dados), qsizetype(tamanho));
    percorrer(bytes);
    restaurar(bytes);
    return 0;
}
