-- A customer's archived account statements, newest first: the day it was
-- processed, the code, the statement's number, energy, penalties, total,
-- the balance date, its month and year, and the statement's Id.
--@cod int
SELECT Data_Calc, Cod, Nr_Extras, Energie, Penalitati, Total, Data_Sold, Luna, An, Id
FROM ExtraseIstoric WHERE Cod = @cod
ORDER BY Data_Sold DESC, Id DESC;
