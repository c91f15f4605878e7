/*
 * Builds the program's version record from fixed texts and the build's version macro. It also
 * checks that the product version is a whole number.
 */
#include "widgets/InfoVersao.h"

#include <QStringList>

InfoVersao InfoVersao::doPrograma()
{
    InfoVersao i;
    i.nomeProduto = QStringLiteral("Zelmora");
    i.empresa = QStringLiteral("Tarvex");
    i.versaoArquivo = QStringLiteral(ZELMORA_VERSION);
    // The product version is the first number of the file version.
    i.versaoProduto = i.versaoArquivo.section(QLatin1Char('.'), 0, 0);
    i.direitos = QStringLiteral("Copyright © Tarvex. Todos os direitos reservados.");
    i.comentarios = QStringLiteral("Análise de Pontos de Função");
    return i;
}

QString InfoVersao::versaoProdutoNumero() const
{
    bool ok = false;
    versaoProduto.toLongLong(&ok);
    return ok ? versaoProduto : QStringLiteral("0");
}
