#include "shell/CatalogoCompleto.h"

#include "registers/JanelasCadastros.h"
#include "reports/JanelasRelatorios.h"

CatalogoJanelas CatalogoCompleto()
{
    CatalogoJanelas catalogo;
    catalogo += JanelasCadastros();
    catalogo += JanelasRelatorios();
    return catalogo;
}
