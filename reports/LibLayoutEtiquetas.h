#pragma once
// A label layout as the label generator reads it: the layout row (CONFIGURACAOETIQUETAS), its
// printed items (CAMPOSETIQUETA) and drawn objects (IMAGENSETIQUETAS), with its label type's
// SELECT. Plain values, free of datasets, shared by the generator, its output engines and tests.
#include <QByteArray>
#include <QString>
#include <vector>

// Printer standards of a layout (FK_PADRAOETIQUETA).
enum : int { PadraoTexto = 1, PadraoGrafico = 2, PadraoEltron = 3, PadraoDatamax = 4 };

// How an item is printed (FK_FORMATOIMPRESSAOCAMPO).
enum : int {
    FormatoTexto = 1,
    FormatoEAN = 2,
    FormatoUPC = 3,
    FormatoCode39 = 4,
    FormatoCode128 = 5,
    FormatoI2of5 = 6,
    FormatoPostNet = 7,
    FormatoMemo = 8,
    FormatoPdf417 = 9
};

struct TCampoEtiqueta {
    int Pk = 0;
    double Linha = 0;
    double Coluna = 0;
    QString Campo;
    QString TextoFixo;
    QString Expressao;
    int FkTipoCampo = 1;
    int PosicaoInicial = 0;
    int PosicaoFinal = 0;
    int Inteiros = 0;
    int Decimais = 0;
    bool SeparadorMilhar = false;
    bool ZerosAEsquerda = false;
    bool Ano4Digitos = false;
    int FkFormatoImpressaoCampo = FormatoTexto;
    QString NomeFonte;
    QString CorFonte;
    int TamanhoFonte = 0;
    bool FonteNegrito = false;
    bool FonteItalico = false;
    bool FonteSublinhado = false;
    QString Alinhamento;
    int Rotacao = 0;
    double Altura = 0;
    double Comprimento = 0;
    int Fonte = 0;
    int SubTipoFonte = 0;
    bool Reverso = false;
    bool CodBarrasVisivel = false;
    int LarguraBarraLarga = 0;
    int LarguraBarraFina = 0;
};

struct TImagemEtiqueta {
    int Pk = 0;
    int FkTipoImagem = 0;
    int FkImagens = 0;
    double Topo = 0;
    double Esquerda = 0;
    double Largura = 0;
    double Altura = 0;
    double EspessuraLinha = 0;
    QString Cor;
    QString CorBorda;
    int Ordem = 0;
    QByteArray Imagem;
};

struct TLayoutEtiqueta {
    int Pk = 0;
    int Codigo = 0;
    QString Descricao;
    int FkTipoEtiqueta = 0;
    int FkPadraoEtiqueta = PadraoTexto;
    double Altura = 0;
    double Largura = 0;
    int Colunas = 1;
    int LinhasPorPagina = 66;
    int LinhasPorPolegada = 6;
    bool Compactado = false;
    double MargemSuperior = 0;
    double MargemInferior = 0;
    double MargemEsquerda = 0;
    bool PapelCarta = false;
    int Temperatura = 0;
    double EspacoEntreCarreiras = 0;
    QString TextoSql;
    int FkFinalidadeCamposMD = 0;
    std::vector<TCampoEtiqueta> Campos;
    std::vector<TImagemEtiqueta> Imagens;
};

// A measure of a layout taken as a whole number: halves away from zero.
int Inteiro(double Medida);
