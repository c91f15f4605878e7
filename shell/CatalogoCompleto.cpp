/*
 * Builds the full window catalogue by appending each feature folder's table in a fixed order.
 * Command lookups such as LocalizarJanela then search this one combined list.
 */
#include "shell/CatalogoCompleto.h"

#include "counting/JanelasContagem.h"
#include "planning/JanelasPlanejamento.h"
#include "registers/JanelasCadastros.h"
#include "reports/JanelasRelatorios.h"
#include "security/JanelasSeguranca.h"
#include "tools/JanelasFerramentas.h"

CatalogoJanelas CatalogoCompleto()
{
    CatalogoJanelas catalogo;
    catalogo += JanelasCadastros();
    catalogo += JanelasRelatorios();
    catalogo += JanelasContagem();
    catalogo += JanelasFerramentas();
    catalogo += JanelasSeguranca();
    catalogo += JanelasPlanejamento();
    return catalogo;
}
