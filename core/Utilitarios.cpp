/*
 * Formats values as SQL text, truncates and rounds numbers, and lists or deletes files. ValorSQL
 * parses a value leniently and writes it with 15 significant digits in plain notation. It then
 * truncates the fraction, never rounding, to the requested decimals; ValorCortado reads that text
 * back as a double. PastaPrograma chooses the folder for settings and data: an environment
 * override, the installation folder, or the current folder.
 */
#include "core/Utilitarios.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

#include <cmath>

namespace {

// Shortest general form with 15 significant digits, never in exponent notation.
QString formaGeral(double v)
{
    QString s = QString::number(v, 'g', 15);
    // Exponent forms are rewritten in fixed notation with trailing zeros trimmed: 1e-07 becomes
    // 0.0000001.
    if (s.contains(QLatin1Char('e'))) {
        s = QString::number(v, 'f', 15);
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
        }
    }
    return s;
}

bool lerNumero(const QVariant &valor, double &numero)
{
    if (!valor.isValid() || valor.isNull())
        return false;
    bool ok = false;
    if (valor.typeId() == QMetaType::QString) {
        QString t = valor.toString().trimmed();
        if (t.isEmpty())
            return false;
        numero = t.toDouble(&ok);
        if (!ok) // regional form with a decimal comma
            numero = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    } else {
        numero = valor.toDouble(&ok);
    }
    // Null, empty, non-numeric, infinite and NaN values are all refused.
    return ok && std::isfinite(numero);
}

} // namespace

QString ValorSQL(const QVariant &valor, int decimais)
{
    double numero = 0;
    if (!lerNumero(valor, numero))
        return decimais > 0 ? QStringLiteral("0.") + QString(decimais, QLatin1Char('0')) : QStringLiteral("0");
    QString s = formaGeral(numero);
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    const int ponto = s.indexOf(QLatin1Char('.'));
    QString inteira = ponto < 0 ? s : s.left(ponto);
    QString fracao = ponto < 0 ? QString() : s.mid(ponto + 1);
    if (decimais <= 0)
        return inteira;
    // Truncation, then padding: 2.999 with 2 decimals gives "2.99", and 5 gives "5.00".
    fracao = fracao.left(decimais).leftJustified(decimais, QLatin1Char('0'));
    return inteira + QLatin1Char('.') + fracao;
}

double ValorCortado(double valor, int decimais) { return ValorSQL(valor, decimais).toDouble(); }

QString DataSQL(const QVariant &data)
{
    QDateTime dt;
    if (data.typeId() == QMetaType::QDate)
        dt = QDateTime(data.toDate(), QTime(0, 0));
    else if (data.typeId() == QMetaType::QDateTime)
        dt = data.toDateTime();
    if (!dt.isValid())
        return QStringLiteral("null");
    // Month-first and quoted; a value of another type, or an invalid date, gives an unquoted null.
    return QLatin1Char('\'') + dt.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss")) + QLatin1Char('\'');
}

double Arredondar(double valor, int decimais)
{
    const long double escala = std::pow(10.0L, decimais);
    const long double produto = static_cast<long double>(valor) * escala;
    long double inteiro = std::trunc(produto);
    // A fractional part of one half or more rounds up: 1.25 to 1 decimal is 12.5, giving 13 and so
    // 1.3. For a negative product the fraction is negative, so -1.25 gives -1.2.
    if (produto - inteiro >= 0.5L)
        inteiro += 1;
    return static_cast<double>(inteiro / escala);
}

QString IncluirBarra(const QString &caminho)
{
    QString c = caminho.trimmed();
    // An empty path stays empty instead of becoming "/".
    if (!c.isEmpty() && !c.endsWith(QLatin1Char('/')) && !c.endsWith(QLatin1Char('\\')))
        c += QLatin1Char('/');
    return c;
}

bool ListarArquivos(const QString &pasta, const QString &mascara, QStringList &lista, bool comPasta)
{
    // An empty folder means the program folder, and an empty or "*.*" mask means all files. Names
    // are appended, sorted, to whatever lista already holds, and the result reports whether lista
    // is non-empty afterwards.
    const QString p = pasta.trimmed().isEmpty() ? PastaPrograma() : pasta.trimmed();
    QString m = mascara.trimmed();
    if (m.isEmpty() || m == QLatin1String("*.*"))
        m = QStringLiteral("*");
    const QDir dir(p);
    const auto itens = dir.entryInfoList({m}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &fi : itens)
        lista << (comPasta ? fi.absoluteFilePath() : fi.fileName());
    return !lista.isEmpty();
}

void ExcluirArquivos(const QString &pasta, const QString &mascara)
{
    const QString p = pasta.trimmed();
    // Trimmed paths shorter than 4 characters, such as "/" or "C:\", delete nothing; an empty one
    // never reaches the program-folder default.
    if (p.size() < 4)
        return;
    QStringList arquivos;
    ListarArquivos(p, mascara, arquivos, true);
    for (const QString &a : arquivos)
        QFile::remove(a);
}

QString NomeComputador() { return QSysInfo::machineHostName(); }

QString NomeUsuarioRede()
{
    // USER first, then LOGNAME; empty when neither is set.
    QString u = qEnvironmentVariable("USER");
    if (u.isEmpty())
        u = qEnvironmentVariable("LOGNAME");
    return u;
}

QString PastaTemporaria() { return QDir::tempPath(); }

QString PastaPrograma()
{
    // ZELMORA_HOME wins; without an application object, the current folder is used.
    const QString home = qEnvironmentVariable("ZELMORA_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    if (QCoreApplication::instance())
        return PastaInstalacaoPara(QCoreApplication::applicationDirPath());
    return QDir::currentPath();
}

QString PastaInstalacaoPara(const QString &pastaExecutavel)
{
    const QDir programa(pastaExecutavel);
    // A system-wide program folder (/usr/bin) is not the user's to write:
    // each user keeps the settings and the embedded database in his own
    // data folder. The setup program's installation keeps "Zelmora.ini"
    // next to the program, and that file wins.
    const bool sistema = programa.dirName() == QLatin1String("bin") &&
                         !programa.exists(QStringLiteral("Zelmora.ini")) &&
                         QFileInfo(programa.filePath(QStringLiteral("../share/zelmora"))).isDir();
    if (!sistema)
        return programa.absolutePath();
    const QString dados = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dados.isEmpty())
        return programa.absolutePath();
    // The per-user "Zelmora" subfolder of the data location; if that location is unknown, the
    // program folder is used instead.
    return QDir(dados).filePath(QStringLiteral("Zelmora"));
}
