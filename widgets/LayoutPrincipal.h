#pragma once

// The figures by which windows place themselves inside the main window:
// the usable height below the toolbars, the screen width and the top of
// secondary (not multi-document) windows just below the main window's toolbars.
struct LayoutPrincipal {
    int AlturaUtil = 0;
    int LarguraTela = 0;
    int TopoSecundaria = 0;

    // The figures when there is no main window: the primary screen's
    // available height and width, top 0.
    static LayoutPrincipal daTela();
};
