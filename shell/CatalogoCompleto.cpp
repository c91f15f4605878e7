#include "shell/CatalogoCompleto.h"

#include "planning/JanelasPlanejamento.h"
#include "registers/JanelasCadastros.h"

CatalogoJanelas CatalogoCompleto()
{
    CatalogoJanelas catalogo;
    catalogo += JanelasCadastros();
    catalogo += JanelasPlanejamento();
    return catalogo;
}
