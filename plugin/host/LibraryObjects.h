#pragma once
// The library-wide objects: created once when the library loads, released by LibExit, each held in a
// variable named after its form. Every other part of the library reaches them here.

class TF_PesquisaGlobal;
class TF_PesquisaGlobal2;
class TF_PesquisaGlobal5;
class TF_PesquisaGlobal5Report;
class TF_Erro;
class TDataModule_Library;
class TF_REstoqueFisicoValorizadoTellari;

extern TF_PesquisaGlobal* F_PesquisaGlobal;
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
extern TF_Erro* F_Erro;
extern TDataModule_Library* DataModule_Library; // defined with the data module
// The report form of the latest call of the report export; read only within that call.
extern TF_REstoqueFisicoValorizadoTellari* F_REstoqueFisicoValorizadoTellari;
