#include "cli/ComandosManutencao.h"

#include "core/Contexto.h"
#include "core/LeituraNumero.h"
#include "data/TfDMZor.h"
#include "settings/Configuracao.h"
#include "tools/ComandosBackup.h"
#include "tools/OperacaoBackup.h"

#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace {

const char Uso[] = "Uso:\n"
                   "  zelmora-cli [--home PASTA] backup --database ARQUIVO [--level 0..3]\n"
                   "  zelmora-cli [--home PASTA] backup ARQUIVO ARQUIVO_OU_MASCARA... [--level 0..3] [--append]"
                   " [--volume-size BYTES]\n"
                   "  zelmora-cli [--home PASTA] verify ARQUIVO\n"
                   "Níveis: 0 Nenhum, 1 Rápido (padrão), 2 Padrão, 3 Máximo.\n";

void escrever(FILE *saida, const QString &texto)
{
    const QByteArray bytes = texto.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), saida);
    std::fflush(saida);
}

int erroUso(const QString &motivo)
{
    escrever(stderr, motivo + QLatin1Char('\n') + QString::fromUtf8(Uso));
    return 2;
}

void definirArquivo(TtxBackup &motor, const QString &arquivo)
{
    const QFileInfo info(arquivo);
    motor.setArchivePath(info.absolutePath());
    motor.setArchiveName(info.fileName());
}

// The program's database as the settings describe it (nothing is opened).
bool bancoDaConfiguracao(LocalBanco &banco, QString &erro)
{
    Configuracao configuracao;
    Contexto contexto;
    TfDMZor dm(configuracao, contexto);
    if (!dm.configurar()) {
        erro = dm.erro();
        return false;
    }
    banco = LocalBanco::de(dm.parametros());
    return true;
}

void mostrarProgresso(OperacaoBackup &operacao, bool &visivel)
{
    if (isatty(fileno(stderr)) != 1)
        return;
    QObject::connect(&operacao.motor(), &TtxBackup::OnFileProgress,
                     [&visivel](const QString &arquivo, quint16 percentual, TtxBackup::TZOperation, bool &) {
                         QString nome = QFileInfo(arquivo).fileName();
                         if (nome.size() > 60)
                             nome = QStringLiteral("...") + nome.right(57);
                         escrever(stderr, QStringLiteral("\r\x1b[K%1% %2").arg(percentual, 3).arg(nome));
                         visivel = true;
                     });
}

int backup(const QStringList &argumentos)
{
    QStringList posicionais;
    int nivel = TtxBackup::clFastest;
    bool anexar = false;
    bool banco = false;
    qint64 volume = 0;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString &a = argumentos.at(i);
        if (a == QLatin1String("--level")) {
            const std::optional<qint64> n =
                i + 1 < argumentos.size() ? LerInteiro(argumentos.at(++i)) : std::nullopt;
            nivel = n && *n >= 0 && *n <= 3 ? int(*n) : -1;
            if (nivel < 0)
                return erroUso(QStringLiteral("--level espera um nível de 0 a 3."));
        } else if (a == QLatin1String("--append")) {
            anexar = true;
        } else if (a == QLatin1String("--database")) {
            banco = true;
        } else if (a == QLatin1String("--volume-size")) {
            const std::optional<qint64> n =
                i + 1 < argumentos.size() ? LerInteiro(argumentos.at(++i)) : std::nullopt;
            volume = n.value_or(-1);
            if (volume < 0 || (volume > 0 && volume < TtxBackup::VolumeMinimo))
                return erroUso(QStringLiteral("--volume-size espera 0 (sem volumes) ou pelo menos %1 bytes.")
                                   .arg(TtxBackup::VolumeMinimo));
        } else if (a.startsWith(QLatin1String("--"))) {
            return erroUso(QStringLiteral("Opção desconhecida: %1").arg(a));
        } else {
            posicionais.append(a);
        }
    }
    if (banco ? posicionais.size() != 1 : posicionais.size() < 2)
        return erroUso(banco ? QStringLiteral("Indique o arquivo de backup.")
                             : QStringLiteral("Indique o arquivo de backup e ao menos um arquivo ou máscara."));

    OperacaoBackup operacao;
    LocalBanco local;
    QString erro;
    const bool configurado = bancoDaConfiguracao(local, erro);
    if (banco && !configurado) {
        escrever(stderr, erro + QLatin1Char('\n'));
        return 1;
    }
    if (configurado)
        operacao.definirBanco(local);
    TtxBackup &motor = operacao.motor();
    definirArquivo(motor, posicionais.takeFirst());
    motor.setCompressionLevel(TtxBackup::TZCompressionLevel(nivel));
    motor.setBackupOption(anexar ? TtxBackup::boAppend : TtxBackup::boFull);
    motor.setVolumeSize(volume);
    QObject::connect(&motor, &TtxBackup::OnExpectDisk, [](int, QChar, TtxBackup::TZOperation, bool &) {});
    if (banco) {
        posicionais = {local.firebird ? OperacaoBackup::ItemFirebird(local) : local.arquivo};
    } else {
        // A folder named on the command line stands for everything in it.
        for (QString &item : posicionais)
            if (QFileInfo(item).isDir())
                item = QFileInfo(item).absoluteFilePath() + QStringLiteral("/*");
    }
    bool progresso = false;
    mostrarProgresso(operacao, progresso);
    const bool ok = operacao.Backup(posicionais);
    if (progresso)
        escrever(stderr, QStringLiteral("\r\x1b[K"));
    if (!ok) {
        escrever(stderr, (operacao.cancelado() ? QStringLiteral("Backup interrompido; o arquivo %1 não foi gravado.")
                                                     .arg(motor.FullArchiveName())
                                               : operacao.erro()) +
                             QLatin1Char('\n'));
        return 1;
    }
    escrever(stdout, QStringLiteral("Backup concluído!\n\nTotal: %1 arquivos\nCopiados: %2 arquivos\nCompressão: %3 %\n")
                         .arg(motor.FileCount())
                         .arg(motor.Copied())
                         .arg(motor.CompressionRatio()));
    return 0;
}

int verify(const QStringList &argumentos)
{
    for (const QString &a : argumentos)
        if (a.startsWith(QLatin1String("--")))
            return erroUso(QStringLiteral("Opção desconhecida: %1").arg(a));
    if (argumentos.size() != 1)
        return erroUso(QStringLiteral("Indique um arquivo de backup."));
    OperacaoBackup operacao;
    definirArquivo(operacao.motor(), argumentos.first());
    if (!QFileInfo::exists(operacao.motor().FullArchiveName())) {
        escrever(stderr, QStringLiteral("O arquivo %1 não existe.\n").arg(operacao.motor().FullArchiveName()));
        return 1;
    }
    // Missing volumes are not waited for.
    QObject::connect(&operacao.motor(), &TtxBackup::OnExpectDisk,
                     [](int, QChar, TtxBackup::TZOperation, bool &acao) { acao = false; });
    bool progresso = false;
    mostrarProgresso(operacao, progresso);
    const bool ok = operacao.Verificar();
    if (progresso)
        escrever(stderr, QStringLiteral("\r\x1b[K"));
    if (!ok) {
        escrever(stderr, operacao.erro() + QLatin1Char('\n'));
        return 1;
    }
    escrever(stdout, QStringLiteral("Arquivo íntegro: %1 arquivos, %2 bytes.\n")
                         .arg(operacao.motor().FileCount())
                         .arg(operacao.motor().TotalBytes()));
    return 0;
}

} // namespace

int executarComandoManutencao(const QString &comando, const QStringList &argumentos)
{
    if (comando == QLatin1String("backup"))
        return backup(argumentos);
    if (comando == QLatin1String("verify"))
        return verify(argumentos);
    if (comando == QLatin1String("restore")) {
        // Without settings there is no database of the program's own; the
        // databases the archive would replace are still handled safely.
        LocalBanco banco;
        QString erro;
        if (!bancoDaConfiguracao(banco, erro))
            banco = LocalBanco();
        return executarComandoBackup(comando, argumentos, banco);
    }
    return erroUso(QStringLiteral("Comando desconhecido: %1").arg(comando));
}
