-- The aid holders of one association in one month (DenLuna: "cNoi2023"),
-- by block, staircase and flat. The three searches share one layout: 1 the
-- holder, 2 the personal numeric code, 21, 25 and 28 the amounts the window
-- sums; the other columns are those a clerk reads beside them.
--@denLuna varchar(8)
--@CodAsoc int
SELECT Cod AS COD, Numtitaj, CNP, Bloc, Strada, Scara, Ap, Persoane, Numar, Telefon, BI_Serie, BI_Numar,
       Camere, Venit_Net, Venit_Pers, Social, Procent, C_Max, Ajutor_Max, Ajutor_Ef, Gcal,
       Cuantum, Bun11, Data11, RBun11, RCuantum, RGcal, RData11, Diferenta
FROM Ajutoare WHERE DenLuna = @denLuna AND Cod = @CodAsoc
ORDER BY Bloc, Scara, Ap, Numtitaj;
